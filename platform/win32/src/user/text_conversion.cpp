// ANSI (Windows-1252) text to UTF-8 for GTK, through the core's table.
#include "core/cp1252.h"
#include "windows_internal.h"

namespace win32 {

std::string AnsiToUtf8(const char *text) { return text ? core::cp1252::ToUtf8(text) : std::string(); }

}  // namespace win32
