// The thread's message queue: posted messages first, then the quit message,
// then WM_PAINT for a window whose update region is not empty; when there is
// none of these, GTK's main loop runs until an event brings one.
#include "windows_internal.h"

#include <deque>

namespace win32 {

namespace {

std::deque<MSG> posted;
bool quitPending = false;
int quitCode = 0;

DWORD Now() { return (DWORD)(g_get_monotonic_time() / 1000); }

bool Matches(const MSG &m, HWND window, UINT low, UINT high) {
    if (window != nullptr && m.hwnd != window) return false;
    if (low == 0 && high == 0) return true;
    return m.message >= low && m.message <= high;
}

}  // namespace

void PostToQueue(const MSG &message) {
    MSG m = message;
    m.time = Now();
    posted.push_back(m);
}

void PumpEvents(bool block) {
    if (gdk_display_get_default() != nullptr)
        gtk_main_iteration_do(block);
    else
        g_main_context_iteration(nullptr, block);
}

}  // namespace win32

using namespace win32;

BOOL WINAPI GetMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax) {
    if (message == nullptr) return -1;
    for (;;) {
        for (auto it = posted.begin(); it != posted.end(); ++it) {
            if (it->message == WM_QUIT || Matches(*it, window, filterMin, filterMax)) {
                *message = *it;
                posted.erase(it);
                return message->message != WM_QUIT;
            }
        }
        if (quitPending) {
            quitPending = false;
            *message = MSG{};
            message->message = WM_QUIT;
            message->wParam = (WPARAM)(intptr_t)quitCode;
            message->time = Now();
            return FALSE;
        }
        // Input that GTK already holds comes before painting.
        bool handled = false;
        for (int i = 0; i < 32 && gdk_display_get_default() != nullptr && gtk_events_pending(); ++i) {
            gtk_main_iteration_do(FALSE);
            handled = true;
        }
        if (handled && (!posted.empty() || quitPending)) continue;
        HWND paintWindow;
        if (HasPendingPaint(&paintWindow) && (window == nullptr || window == paintWindow) &&
            Matches(MSG{paintWindow, WM_PAINT, 0, 0, 0, {0, 0}}, window, filterMin, filterMax)) {
            *message = MSG{};
            message->hwnd = paintWindow;
            message->message = WM_PAINT;
            message->time = Now();
            return TRUE;
        }
        PumpEvents(true);
    }
}

LRESULT WINAPI DispatchMessageA(const MSG *message) {
    if (message == nullptr || message->hwnd == nullptr) return 0;
    Window *w = FindWindowRecord(message->hwnd);
    if (w == nullptr || w->proc == nullptr) return 0;
    return w->proc(message->hwnd, message->message, message->wParam, message->lParam);
}

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window *w = FindWindowRecord(window);
    if (w == nullptr || w->proc == nullptr) return 0;
    return w->proc(window, message, wParam, lParam);
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window != nullptr && FindWindowRecord(window) == nullptr) return FALSE;
    MSG m{};
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    PostToQueue(m);
    return TRUE;
}

void WINAPI PostQuitMessage(int exitCode) {
    quitPending = true;
    quitCode = exitCode;
}
