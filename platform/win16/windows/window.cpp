// A script's 16-bit window handle on Win32.
#include "win16/tasks.h"

HWND WINAPI ZvWindowFromWord(WORD handle) { return (HWND)(ULONG_PTR)handle; }
