// The layer on a desktop with a scale factor (run with GDK_SCALE=2): the
// screen is one device in device pixels, its logical resolution scaled with
// it, a default window fits on it, and the page is drawn pixel for pixel.
#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <windows.h>

#include "display_screen.h"
#include "probe_window.h"
#include "windows_internal.h"

namespace {

const int kRuleRow = 11;  // device row of the one-pixel rule the window draws

LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        MoveToEx(dc, 0, kRuleRow, NULL);
        LineTo(dc, 100, kRuleRow);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class ScaledDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        if (!zvtest::OpenDisplay()) GTEST_SKIP() << "no X display";
        win32::UseDisplayScreen();  // as WinMain does
        scale = win32::DisplayScale();
        if (scale != 2) GTEST_SKIP() << "the desktop's scale is " << scale << ", not GDK_SCALE=2";
    }
    int scale = 1;
};

TEST_F(ScaledDisplay, ScreenIsOneDeviceInDevicePixels) {
    GdkMonitor *monitor = gdk_display_get_monitor(gdk_display_get_default(), 0);
    GdkRectangle geometry;
    gdk_monitor_get_geometry(monitor, &geometry);
    HDC screen = CreateCompatibleDC(NULL);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), geometry.width * 2);
    EXPECT_EQ(GetDeviceCaps(screen, VERTRES), geometry.height * 2);
    int xftDpi = -1;
    g_object_get(gtk_settings_get_default(), "gtk-xft-dpi", &xftDpi, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), win32::DpiFromXftSetting(xftDpi) * 2);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSY));
    DeleteDC(screen);
}

TEST_F(ScaledDisplay, DefaultWindowFitsAndDrawsPixelForPixel) {
    HWND hwnd =
        zvtest::ShowProbeWindow(Procedure, "ScaledProbe", "scaled probe", CW_USEDEFAULT, 0, CW_USEDEFAULT, 0);
    ASSERT_NE(hwnd, nullptr);
    zvtest::Pump(300);
    UpdateWindow(hwnd);
    zvtest::Pump(300);

    HDC screen = CreateCompatibleDC(NULL);
    int horzRes = GetDeviceCaps(screen, HORZRES), vertRes = GetDeviceCaps(screen, VERTRES);
    DeleteDC(screen);
    RECT client;
    ASSERT_TRUE(GetClientRect(hwnd, &client));
    // Three quarters of the screen, in the screen's own pixels.
    EXPECT_EQ(client.right, horzRes * 3 / 4);
    EXPECT_LE(client.bottom, vertRes);
    EXPECT_GE(client.bottom, vertRes / 2);

    // What the X server shows: the one-pixel rule on one device row.
    win32::Window *w = win32::FindWindowRecord(hwnd);
    ASSERT_NE(w, nullptr);
    GdkWindow *area = gtk_widget_get_window(w->area);
    ASSERT_NE(area, nullptr);
    int width = gdk_window_get_width(area), height = gdk_window_get_height(area);
    EXPECT_EQ(width * 2, client.right);
    GdkPixbuf *shown = gdk_pixbuf_get_from_window(area, 0, 0, width, height);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(gdk_pixbuf_get_width(shown), client.right) << "read back in device pixels";
    const guchar *pixels = gdk_pixbuf_get_pixels(shown);
    int stride = gdk_pixbuf_get_rowstride(shown), channels = gdk_pixbuf_get_n_channels(shown);
    auto dark = [&](int x, int y) { return pixels[y * stride + x * channels] < 128; };
    for (int x : {5, 50, 95}) {
        EXPECT_FALSE(dark(x, kRuleRow - 1)) << "x " << x;
        EXPECT_TRUE(dark(x, kRuleRow)) << "x " << x;
        EXPECT_FALSE(dark(x, kRuleRow + 1)) << "x " << x;
    }
    EXPECT_FALSE(dark(150, kRuleRow)) << "the rule is 100 device pixels long";
    g_object_unref(shown);
    DestroyWindow(hwnd);
}

}  // namespace
