// The host's window on Win32: a plain top-level window. The library's
// handle of it is its low word, which the system accepts for the whole.
#include "own_window.h"

#include <windows.h>

#include <cstdint>

namespace zvhost {

namespace {
HWND own = nullptr;
}

uint16_t OpenOwnWindow(const std::string &title) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = instance;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "ZvhostWindow";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, wc.lpszClassName, title.c_str(), WS_OVERLAPPEDWINDOW, 60, 60, 320, 140,
                                  nullptr, nullptr, instance, nullptr);
    if (!window) return 0;
    own = window;
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    PumpOwnWindow();
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(window));
}

void PumpOwnWindow() {
    MSG msg;
    while (own && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

}  // namespace zvhost
