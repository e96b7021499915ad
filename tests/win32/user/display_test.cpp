// The layer on a real X display: a window's paint context and a memory
// context compatible with the screen report the same screen, the display's.
#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <windows.h>

#include <cstring>

#include "display_screen.h"
#include "objects.h"
#include "probe_window.h"
#include "windows_internal.h"

namespace {

// Two tests drive a probe window on a real display and compare what different parts of the layer
// say about it. In the first, the window procedure records six device capabilities during
// WM_PAINT, and the test sets them against a memory context and then DisplayScreenInfo. In the
// second, the procedure draws a picture that depends on a counter, and the test reads the window
// back from X and compares it with the backing store. The procedures and the tests share
// file-level variables, so the value a paint needs must be set before UpdateWindow. The fixture
// skips both tests when no display opens.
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
    // The count must be exact: zero would leave painted all zeros and make the comparison below
    // meaningless, and two would mean an extra paint during showing or updating.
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

// Each paint moves a line of text; what the display shows of the client
// area after the queue is drained is the backing store, pixel for pixel,
// however little of it GTK was asked to draw again.
int shift = 0;

// The drawing depends only on shift. At shift 0 the text starts at (7, 5) and the line runs from
// (0, 60) to (150, 90); at shift 3 they are at (76, 38) and from (0, 63) to (177, 90). Pixels left
// over from an earlier pass therefore do not coincide with the new picture.
LRESULT CALLBACK MovingText(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        SetBkMode(dc, TRANSPARENT);
        const char *text = "Moving WAVE text";
        TextOutA(dc, 7 + 23 * shift, 5 + 11 * shift, text, (int)std::strlen(text));
        MoveToEx(dc, 0, 60 + shift, nullptr);
        LineTo(dc, 150 + 9 * shift, 90);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST_F(Display, WhatTheWindowShowsIsItsBackingStore) {
    // In a corner where the other suites' windows do not come, raised above
    // any that do before it is read back.
    HWND hwnd = zvtest::ShowProbeWindow(MovingText, "ShownProbe", "shown probe", 1010, 830, 240, 160);
    ASSERT_NE(hwnd, nullptr);
    win32::Window *w = win32::FindWindowRecord(hwnd);
    ASSERT_NE(w, nullptr);
    MSG m;
    // Wait for up to 200 turns of 10 ms, about two seconds, dispatching messages on each turn,
    // until the drawing area exists, is mapped and has its size. Reading pixels before that would
    // compare an unfinished window.
    for (int i = 0; i < 200 && !(w->area && gtk_widget_get_mapped(w->area) && w->sized); ++i) {
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
        g_usleep(10000);
    }
    ASSERT_TRUE(w->sized);
    // The loop runs on the global that MovingText reads, so each pass selects its own picture; a
    // local counter would leave the drawing unchanged.
    for (shift = 0; shift < 4; ++shift) {
        SCOPED_TRACE(shift);
        InvalidateRect(hwnd, nullptr, TRUE);
        UpdateWindow(hwnd);
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
        gdk_window_raise(gtk_widget_get_window(w->top));
        // X requests are buffered, so the sync makes the server handle the raise and the drawing
        // sent so far before the pixels are fetched.
        gdk_display_sync(gdk_display_get_default());
        GdkWindow *shown = gtk_widget_get_window(w->area);
        int width = w->clientWidth, height = w->clientHeight;
        GdkPixbuf *pixels = gdk_pixbuf_get_from_window(shown, 0, 0, width, height);
        ASSERT_NE(pixels, nullptr);
        const win32::BitmapObject &b = *w->backing;
        int differ = 0, inked = 0;
        const guchar *data = gdk_pixbuf_get_pixels(pixels);
        int stride = gdk_pixbuf_get_rowstride(pixels), channels = gdk_pixbuf_get_n_channels(pixels);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const guchar *p = data + y * stride + x * channels;
                // The pixbuf stores red, green and blue as separate bytes, so 0x12, 0x34, 0x56
                // pack into 0x123456. The backing store holds whole 32-bit pixels, whose top byte
                // is masked off before comparing.
                uint32_t got = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
                uint32_t want = reinterpret_cast<const uint32_t *>(b.bits + y * b.stride)[x] & 0xFFFFFF;
                differ += got != want;
                inked += want != 0xFFFFFF;
            }
        g_object_unref(pixels);
        // A blank window matches a blank backing store too, so more than 100 pixels that are not
        // white must be present for the zero difference to mean anything.
        EXPECT_GT(inked, 100);
        EXPECT_EQ(differ, 0);
    }
    DestroyWindow(hwnd);
}

// The window carries the standard application icon as one image of 48
// pixels, given to it once its painted page has been drawn and not before,
// so that its first frame does not wait for the theme's images.
TEST_F(Display, TheStandardIconComesAsOneImageAfterThePagesFirstFrame) {
    paints = 0;
    HWND hwnd = zvtest::ShowProbeWindow(Procedure, "IconProbe", "icon probe", 0, 0, 200, 100);
    ASSERT_NE(hwnd, nullptr);
    win32::Window *w = win32::FindWindowRecord(hwnd);
    ASSERT_NE(w, nullptr);
    GtkWindow *top = GTK_WINDOW(w->top);
    EXPECT_EQ(gtk_window_get_icon(top), nullptr);
    EXPECT_EQ(gtk_window_get_icon_name(top), nullptr);
    UpdateWindow(hwnd);
    ASSERT_EQ(paints, 1);
    MSG m;
    for (int i = 0; i < 300 && gtk_window_get_icon(top) == nullptr; ++i) {
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
        zvtest::Pump(10);
    }
    GdkPixbuf *icon = gtk_window_get_icon(top);
    ASSERT_NE(icon, nullptr) << "no icon once the page was drawn";
    EXPECT_EQ(gdk_pixbuf_get_width(icon), 48);
    EXPECT_EQ(gdk_pixbuf_get_height(icon), 48);
    GList *images = gtk_window_get_icon_list(top);
    EXPECT_EQ(g_list_length(images), 1u);
    g_list_free(images);
    EXPECT_EQ(paints, 1);  // the icon repaints nothing
    DestroyWindow(hwnd);
}

}  // namespace
