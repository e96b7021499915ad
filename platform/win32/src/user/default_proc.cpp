// DefWindowProcA: what a window does with the messages its procedure leaves
// to the system (close, erase with the class brush, paint, title text).
#include "objects.h"
#include "windows_internal.h"

using namespace win32;

LRESULT WINAPI DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window *w = FindWindowRecord(hwnd);
    switch (message) {
    case WM_NCCREATE: return TRUE;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_ERASEBKGND:
        // Fills the update region (the paint context's clip) with the class brush.
        if (w && w->paintDc == (HDC)wParam) return EraseWithClassBrush(w, (HDC)wParam) ? 1 : 0;
        return 0;
    case WM_PAINT:
        if (w) {
            PAINTSTRUCT paint;
            if (BeginPaint(hwnd, &paint)) EndPaint(hwnd, &paint);
        }
        return 0;
    case WM_SETTEXT:
        if (w) {
            w->title = lParam ? reinterpret_cast<const char *>(lParam) : "";
            if (w->top) gtk_window_set_title(GTK_WINDOW(w->top), AnsiToUtf8(w->title.c_str()).c_str());
            return TRUE;
        }
        return FALSE;
    case WM_GETTEXT: return w ? GetWindowTextA(hwnd, reinterpret_cast<LPSTR>(lParam), (int)wParam) : 0;
    default: return 0;
    }
}
