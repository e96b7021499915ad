// A probe window for the tests that run on the X display: the display opened
// once for the process through GTK, a class of the test's own on a white
// background, and a window of it shown.
//
//   if (!zvtest::OpenDisplay()) GTEST_SKIP() << "no X display";
//   HWND hwnd = zvtest::ShowProbeWindow(Procedure, "MyProbe", "my probe", 0, 0, 200, 100);
//   ASSERT_NE(hwnd, nullptr);
#pragma once

#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <windows.h>

namespace zvtest {

// True when the X display opened (once, on the first call).
inline bool OpenDisplay() {
    static bool open = gtk_init_check(nullptr, nullptr);
    return open;
}

// Runs GTK's pending events for about the given milliseconds.
inline void Pump(int milliseconds) {
    for (int i = 0; i < milliseconds; ++i) {
        while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
        g_usleep(1000);
    }
}

// Registers className with the window procedure and shows a window of it
// (x, y, width, height as CreateWindowExA takes them); the window, or nullptr
// (with a test failure) when the class or the window cannot be made.
inline HWND ShowProbeWindow(WNDPROC procedure, const char *className, const char *title, int x, int y,
                            int width, int height) {
    WNDCLASSA cls{};
    cls.lpfnWndProc = procedure;
    cls.lpszClassName = className;
    cls.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    if (RegisterClassA(&cls) == 0) {
        ADD_FAILURE() << "cannot register " << className;
        return nullptr;
    }
    HWND hwnd = CreateWindowExA(0, className, title, WS_OVERLAPPEDWINDOW, x, y, width, height, nullptr,
                                nullptr, nullptr, nullptr);
    if (hwnd) ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

}  // namespace zvtest
