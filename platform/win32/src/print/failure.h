// Why printing failed, for the person at the terminal: the programs show
// only that it failed (their one message box), so the layer writes the
// reason on standard error as "PROGRAM: printing: REASON".
#pragma once

namespace win32 {

void ReportPrintFailure(const char *format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace win32
