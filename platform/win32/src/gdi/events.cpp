#include "events.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace win32 {

void LogEvent(const char *format, ...) {
    const char *path = std::getenv("SIZEPROBE_EVENT_LOG");
    if (path == nullptr || *path == '\0') return;
    FILE *f = std::fopen(path, "a");
    if (f == nullptr) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(f, format, args);
    va_end(args);
    std::fputc('\n', f);
    std::fclose(f);
}

}  // namespace win32
