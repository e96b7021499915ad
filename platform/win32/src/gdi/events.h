// An optional log of what the user sees and what goes to the printer, one
// line per event, for end-to-end tests and for looking back at a session.
// Written only when SIZEPROBE_EVENT_LOG names a file.
#pragma once

namespace win32 {

void LogEvent(const char *format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace win32
