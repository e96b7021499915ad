/* What the library needs to name the program behind a window, on both
   systems: on Linux the layer's tasks (one per owning process), on Win32
   the window's process. The two operations Windows 3.1 answers through
   the task's and the module's data are supplied here. */
#pragma once

#include <windows.h>

#ifdef _WIN32
/* Win32's GetWindowTask answers the window's thread as a handle. */
typedef HANDLE ZvTask;
#else
typedef HTASK ZvTask;
#endif

#ifdef __cplusplus
extern "C" {
#endif

#ifndef _WIN32
/* The task of the process that owns the window; 0 for none. */
HTASK WINAPI GetWindowTask(HWND window);
#endif
/* Non-zero when the task runs a program on a terminal (Linux: a window's
   program that holds a pseudo-terminal's master side) rather than its own windows.
   Win32 has no such tasks: always 0 there. */
BOOL WINAPI IsWinOldApTask(ZvTask task);

/* The DOS-form path of the program a terminal task runs (its terminal's
   foreground process), written with its NUL into at most size bytes of the
   library's own buffer; the length written, 0 when there is none. */
int WINAPI ZvTaskProgramName(ZvTask task, char *buffer, int size);
/* The DOS-form path of the program that owns the window, as
   GetModuleFileName(GetWindowWord(window, GWW_HINSTANCE)) gives it under
   Windows 3.1; cut to size - 1 bytes. The length written, 0 when unknown. */
int WINAPI ZvWindowModuleFileName(HWND window, char *buffer, int size);
/* The window a script's 16-bit handle stands for (on Win32 the low word of
   a window handle, which the system accepts for the whole). A window
   operation, declared here because this is the one header both builds
   share beyond windows.h: win16/window.h is part of the Linux build's windows.h,
   and mingw's serves the DLL. Each build defines it with its windows
   (linux/desktop/window.cpp, windows/window.cpp). */
HWND WINAPI ZvWindowFromWord(WORD handle);

#ifdef __cplusplus
}
#endif
