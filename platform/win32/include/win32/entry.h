// The process entry of a WinMain program on Linux, shared by the plain entry
// (winmain.cpp) and the six programs' (program_entry.cpp).
#pragma once

#include <string>

namespace win32 {

// Opens the display and runs the program's WinMain with the rest of the
// command line; 1 when the display cannot be opened or the address space is
// too small to start in.
int RunWinMain(int argc, char **argv);

// Why the display cannot be opened, naming the DISPLAY or WAYLAND_DISPLAY
// that is set, or saying that neither is.
std::string DisplayFailure();

// Why the address space limit (ulimit -v) is too small for the display and
// its fonts to start in; empty when it is not.
std::string AddressSpaceFailure();

// The program's name as it was started, without its folder.
const char *ProgramName(int argc, char **argv);

}  // namespace win32
