// The thread's message queue: posted messages first, then the quit message,
// then WM_PAINT for a window whose update region is not empty; when there is
// none of these, GetMessageA runs GTK's main loop until an event brings one
// and PeekMessageA answers that there is none.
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

namespace {

// The next message the queue holds for the filter, in the queue's order;
// false when it holds none. Input GTK already holds is turned into messages
// first, and comes before painting.
bool NextMessage(LPMSG message, HWND window, UINT filterMin, UINT filterMax, bool remove, bool pump = true) {
    for (auto it = posted.begin(); it != posted.end(); ++it) {
        if (it->message == WM_QUIT || Matches(*it, window, filterMin, filterMax)) {
            *message = *it;
            if (remove) posted.erase(it);
            return true;
        }
    }
    if (quitPending) {
        if (remove) quitPending = false;
        *message = MSG{};
        message->message = WM_QUIT;
        message->wParam = (WPARAM)(intptr_t)quitCode;
        message->time = Now();
        return true;
    }
    if (pump) {
        bool handled = false;
        for (int i = 0; i < 32 && gdk_display_get_default() != nullptr && gtk_events_pending(); ++i) {
            gtk_main_iteration_do(FALSE);
            handled = true;
        }
        if (handled && (!posted.empty() || quitPending))
            return NextMessage(message, window, filterMin, filterMax, remove, false);
    }
    HWND paintWindow;
    // WM_PAINT stays until the update region is emptied, removed or not.
    if (HasPendingPaint(&paintWindow) && (window == nullptr || window == paintWindow) &&
        Matches(MSG{paintWindow, WM_PAINT, 0, 0, 0, {0, 0}}, window, filterMin, filterMax)) {
        *message = MSG{};
        message->hwnd = paintWindow;
        message->message = WM_PAINT;
        message->time = Now();
        return true;
    }
    return false;
}

}  // namespace

BOOL WINAPI GetMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax) {
    if (message == nullptr) return -1;
    for (;;) {
        if (NextMessage(message, window, filterMin, filterMax, true)) return message->message != WM_QUIT;
        PumpEvents(true);
    }
}

BOOL WINAPI PeekMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
    if (message == nullptr) return FALSE;
    // What was painted reaches the screen before the queue is looked at, so
    // that a drained queue means a shown window.
    PresentPaintedWindows();
    return NextMessage(message, window, filterMin, filterMax, (remove & PM_REMOVE) != 0);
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
