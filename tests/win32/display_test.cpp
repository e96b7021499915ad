// The layer on a real X display: a window's paint context and a memory
// context compatible with the screen report the same screen, the display's.
#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <windows.h>

#include "display_screen.h"

namespace {

struct Caps {
    int width, height, dpiX, dpiY, mmX, mmY;
    bool operator==(const Caps &o) const {
        return width == o.width && height == o.height && dpiX == o.dpiX && dpiY == o.dpiY && mmX == o.mmX &&
               mmY == o.mmY;
    }
};

Caps CapsOf(HDC dc) {
    return Caps{GetDeviceCaps(dc, HORZRES),    GetDeviceCaps(dc, VERTRES),  GetDeviceCaps(dc, LOGPIXELSX),
                GetDeviceCaps(dc, LOGPIXELSY), GetDeviceCaps(dc, HORZSIZE), GetDeviceCaps(dc, VERTSIZE)};
}

Caps painted{};
int paints = 0;

LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc) {
            painted = CapsOf(dc);
            ++paints;
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class Display : public ::testing::Test {
protected:
    void SetUp() override {
        static bool open = gtk_init_check(nullptr, nullptr);
        if (!open) GTEST_SKIP() << "no X display";
    }
};

TEST_F(Display, PaintAndScreenCompatibleContextsReportTheDisplaysScreen) {
    WNDCLASSA cls{};
    cls.lpfnWndProc = Procedure;
    cls.lpszClassName = "ScreenProbe";
    cls.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    ASSERT_NE(RegisterClassA(&cls), 0);
    HWND hwnd = CreateWindowExA(0, "ScreenProbe", "screen probe", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    ASSERT_EQ(paints, 1);

    HDC memory = CreateCompatibleDC(NULL);
    ASSERT_NE(memory, nullptr);
    Caps compatible = CapsOf(memory);
    DeleteDC(memory);
    EXPECT_TRUE(compatible == painted);

    win32::DeviceInfo display;
    ASSERT_TRUE(win32::DisplayScreenInfo(&display));
    EXPECT_EQ(compatible.width, display.width);
    EXPECT_EQ(compatible.height, display.height);
    EXPECT_EQ(compatible.dpiY, display.logPixelsY);
    EXPECT_EQ(compatible.mmX, display.sizeMmX);
    DestroyWindow(hwnd);
}

}  // namespace
