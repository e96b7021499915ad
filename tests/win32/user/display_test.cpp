// The layer on a real X display: a window's paint context and a memory
// context compatible with the screen report the same screen, the display's.
#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <windows.h>

#include "display_screen.h"
#include "probe_window.h"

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
        if (!zvtest::OpenDisplay()) GTEST_SKIP() << "no X display";
    }
};

TEST_F(Display, PaintAndScreenCompatibleContextsReportTheDisplaysScreen) {
    HWND hwnd = zvtest::ShowProbeWindow(Procedure, "ScreenProbe", "screen probe", 0, 0, 200, 100);
    ASSERT_NE(hwnd, nullptr);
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
