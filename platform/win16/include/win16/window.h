/* Windows 3.1 USER's window operations on Linux: every X client's windows
   on the display, named by 16-bit handles that mean the same window to every
   process on the display. Without a display no handle names a window. */
#pragma once

#include "win16/handles.h"

#include "core/showcmd.h"

#define GW_HWNDFIRST 0
#define GW_HWNDLAST  1
#define GW_HWNDNEXT  2
#define GW_HWNDPREV  3
#define GW_OWNER     4
#define GW_CHILD     5

#define GWW_HINSTANCE (-6)

#ifdef __cplusplus
extern "C" {
#endif

/* Non-zero when the handle names an existing window. */
BOOL WINAPI IsWindow(HWND window);
/* Sets the title, given in ANSI (Windows-1252). */
void WINAPI SetWindowText(HWND window, LPCSTR text);
/* SW_HIDE unmaps the window (a top-level one is withdrawn); SW_MINIMIZE,
   SW_SHOWMINIMIZED and SW_SHOWMINNOACTIVE map it and iconify it; any other
   command maps it. Non-zero if the window was visible before. */
BOOL WINAPI ShowWindow(HWND window, int command);
/* The window that stands for the whole screen; its children (GW_CHILD) are
   the top-level windows, each followed by the next (GW_HWNDNEXT), 0 after
   the last. */
HWND WINAPI GetDesktopWindow(void);
HWND WINAPI GetWindow(HWND window, UINT relation);
/* GWW_HINSTANCE: the instance of the window's program, which
   GetModuleFileName names. */
WORD WINAPI GetWindowWord(HWND window, int index);
/* The first top-level window whose title is the text (ANSI) and whose X
   class is className (compared ignoring case), or 0; a null title or class
   name matches any. */
HWND WINAPI FindWindow(LPCSTR className, LPCSTR title);

#ifdef __cplusplus
}
#endif

/* The handle of an X window (its XID), for hosts that made it; 0 without
   a display or for an XID that names no window. */
ZV_EXTERN_C HWND ZvWindowFromXid(unsigned long xid);
