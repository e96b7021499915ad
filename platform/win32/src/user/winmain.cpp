// The process entry point of a WinMain program: opens the display and hands
// over to the program's WinMain with the rest of the command line, which the
// program reads itself (paint-bench's options, say).
#include "win32/entry.h"

int main(int argc, char **argv) { return win32::RunWinMain(argc, argv); }
