// USER's windows, named by the 16-bit handles scripts hold.
#include <windows.h>

#include "win16/tasks.h"

WIN16_IMPORT(USER, ISWINDOW);
WIN16_IMPORT(USER, SETWINDOWTEXT);
WIN16_IMPORT(USER, SHOWWINDOW);
WIN16_IMPORT(USER, GETDESKTOPWINDOW);
WIN16_IMPORT(USER, GETWINDOW);
WIN16_IMPORT(USER, GETWINDOWWORD);

BOOL IsWindow(HWND window) { return ZvSystemProc<BOOL(HWND)>(Win16Import_ISWINDOW)(window); }

void SetWindowText(HWND window, LPCSTR text) {
    ZvSystemProc<void(HWND, LPCSTR)>(Win16Import_SETWINDOWTEXT)(window, text);
}

BOOL ShowWindow(HWND window, int32_t command) {
    return ZvSystemProc<BOOL(HWND, int16_t)>(Win16Import_SHOWWINDOW)(window, static_cast<int16_t>(command));
}

HWND GetDesktopWindow(void) { return ZvSystemProc<HWND()>(Win16Import_GETDESKTOPWINDOW)(); }

HWND GetWindow(HWND window, UINT relation) {
    return ZvSystemProc<HWND(HWND, UINT)>(Win16Import_GETWINDOW)(window, relation);
}

WORD GetWindowWord(HWND window, int32_t index) {
    return ZvSystemProc<WORD(HWND, int16_t)>(Win16Import_GETWINDOWWORD)(window, static_cast<int16_t>(index));
}

// A script's handle is the window's own.
HWND ZvWindowFromWord(WORD handle) { return handle; }
