/*
 * Formats a printf-style reason into a fixed buffer, cut at 1023 characters, and writes it to
 * standard error as one line.
 */
#include "failure.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>

namespace win32 {

void ReportPrintFailure(const char *format, ...) {
    char reason[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(reason, sizeof reason, format, args);
    va_end(args);
    std::fprintf(stderr, "%s: printing: %s\n", program_invocation_short_name, reason);
}

}  // namespace win32
