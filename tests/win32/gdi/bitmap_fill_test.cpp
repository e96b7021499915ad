// Solid fills straight into a bitmap's pixels, and the record of what has
// been drawn since the last fill that lets a fill skip pixels already of
// its colour: a second fill must leave every pixel as a full fill would.
#include <gtest/gtest.h>

#include <windows.h>
#include <cairo.h>

#include <cstring>
#include <functional>
#include <vector>

#include "memory_dc.h"
#include "objects.h"

namespace {

using win32::BitmapObject;

struct Canvas {
    HDC reference, dc;
    HBITMAP bitmap;
    uint32_t *bits = nullptr;
    int width, height;
    // A compatible bitmap, or a DIB section (bottom-up when asked) whose
    // pixels the caller may write.
    Canvas(int w, int h, bool dib = false, bool bottomUp = false) : width(w), height(h) {
        reference =
            win32::CreateDeviceContext(win32::DeviceInfo{win32::DeviceKind::Display, w, h, 96, 96, 254, 127});
        dc = CreateCompatibleDC(reference);
        if (dib) {
            BITMAPINFO info;
            std::memset(&info, 0, sizeof info);
            info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            info.bmiHeader.biWidth = w;
            info.bmiHeader.biHeight = bottomUp ? h : -h;
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            info.bmiHeader.biCompression = BI_RGB;
            bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void **>(&bits), NULL, 0);
        } else {
            bitmap = CreateCompatibleBitmap(reference, w, h);
        }
        SelectObject(dc, bitmap);
    }
    ~Canvas() {
        DeleteDC(dc);
        DeleteObject(bitmap);
        DeleteDC(reference);
    }
    BitmapObject &Object() const { return *win32::FindAs<BitmapObject>(bitmap, win32::ObjectKind::Bitmap); }
    // The pixel at device (x, y), all 32 bits.
    uint32_t At(int x, int y) const {
        BitmapObject &b = Object();
        cairo_surface_flush(b.surface);
        const unsigned char *data = cairo_image_surface_get_data(b.surface);
        int stride = cairo_image_surface_get_stride(b.surface);
        return *reinterpret_cast<const uint32_t *>(data + y * stride + x * 4);
    }
    int CountNot(uint32_t pixel) const {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) n += At(x, y) != pixel;
        return n;
    }
};

// What cairo writes for a solid colour over a box of an RGB24 surface.
uint32_t CairoPixel(double r, double g, double b) {
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 4);
    cairo_t *cr = cairo_create(s);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_rectangle(cr, 0, 0, 4, 4);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    uint32_t p = *reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(s));
    cairo_surface_destroy(s);
    return p;
}

TEST(BitmapFill, WritesThePixelsCairoWould) {
    Canvas c(64, 48);
    ASSERT_TRUE(PatBlt(c.dc, 0, 0, 64, 48, WHITENESS));
    EXPECT_EQ(c.CountNot(CairoPixel(1, 1, 1)), 0);
    ASSERT_TRUE(PatBlt(c.dc, 0, 0, 64, 48, BLACKNESS));
    EXPECT_EQ(c.CountNot(CairoPixel(0, 0, 0)), 0);
    HBRUSH brush = CreateSolidBrush(RGB(10, 200, 30));
    HGDIOBJ old = SelectObject(c.dc, brush);
    // A box in logical units on a mapped context, partly outside the bitmap.
    SetMapMode(c.dc, MM_ANISOTROPIC);
    SetWindowExtEx(c.dc, 2, 2, NULL);
    SetViewportExtEx(c.dc, 1, 1, NULL);
    ASSERT_TRUE(PatBlt(c.dc, 20, 10, 200, 20, PATCOPY));
    uint32_t green = CairoPixel(10 / 255.0, 200 / 255.0, 30 / 255.0);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(c.At(x, y), x >= 10 && y >= 5 && y < 15 ? green : CairoPixel(0, 0, 0)) << x << "," << y;
    SelectObject(c.dc, old);
    DeleteObject(brush);
}

TEST(BitmapFill, BottomUpDibRowsAsDrawn) {
    Canvas c(16, 8, true, true);
    PatBlt(c.dc, 0, 0, 16, 8, WHITENESS);
    PatBlt(c.dc, 0, 0, 16, 2, BLACKNESS);  // the top two rows: the last in memory
    EXPECT_EQ(c.bits[7 * 16] & 0xFFFFFF, 0u);
    EXPECT_EQ(c.bits[6 * 16] & 0xFFFFFF, 0u);
    EXPECT_EQ(c.bits[5 * 16] & 0xFFFFFF, 0xFFFFFFu);
}

// Each drawing, then a second white fill: the bitmap is white all over again.
TEST(BitmapFill, RefillUndoesEveryDrawing) {
    HFONT underlined = [] {
        LOGFONTA lf{};
        lf.lfHeight = -40;
        lf.lfUnderline = TRUE;
        lf.lfStrikeOut = TRUE;
        std::strcpy(lf.lfFaceName, "Times New Roman");
        return CreateFontIndirectA(&lf);
    }();
    HFONT italic = [] {
        LOGFONTA lf{};
        lf.lfHeight = -60;
        lf.lfItalic = TRUE;
        lf.lfWeight = FW_BOLD;
        std::strcpy(lf.lfFaceName, "Times New Roman");
        return CreateFontIndirectA(&lf);
    }();
    HPEN thick = CreatePen(PS_SOLID, 7, RGB(255, 0, 0));
    const std::vector<std::function<void(HDC)>> drawings = {
        [](HDC dc) { TextOutA(dc, 3, 3, "Transparent text", 16); },
        [](HDC dc) {
            SetBkMode(dc, OPAQUE);
            SetBkColor(dc, RGB(0, 0, 255));
            TextOutA(dc, 100, 50, "On blue", 7);
        },
        [&](HDC dc) {
            SelectObject(dc, underlined);
            TextOutA(dc, 250, 100, "Underlined", 10);
        },
        [&](HDC dc) {
            SelectObject(dc, italic);
            SetTextAlign(dc, TA_RIGHT | TA_BASELINE);
            TextOutA(dc, 300, 150, "Wf", 2);
            SetTextAlign(dc, TA_CENTER | TA_BOTTOM);
            TextOutA(dc, 10, 10, "Off the edge", 12);
        },
        [&](HDC dc) {
            SelectObject(dc, thick);
            MoveToEx(dc, 5, 190, NULL);
            LineTo(dc, 310, 20);
            LineTo(dc, 310, 180);
        },
        [](HDC dc) {
            MoveToEx(dc, 0, 0, NULL);
            LineTo(dc, 319, 0);
            LineTo(dc, 319, 199);
        },
        [](HDC dc) { PatBlt(dc, 150, 90, 30, 30, BLACKNESS); },
        [](HDC dc) {
            // Under a world transform, scaled text
            SetGraphicsMode(dc, GM_ADVANCED);
            XFORM x{2.5f, 0, 0, 1.5f, 10, 20};
            SetWorldTransform(dc, &x);
            TextOutA(dc, 5, 5, "Scaled", 6);
        },
    };
    for (size_t i = 0; i < drawings.size(); ++i) {
        SCOPED_TRACE(i);
        Canvas c(320, 200);
        PatBlt(c.dc, 0, 0, 320, 200, WHITENESS);
        int saved = SaveDC(c.dc);
        drawings[i](c.dc);
        RestoreDC(c.dc, saved);
        EXPECT_GT(c.CountNot(CairoPixel(1, 1, 1)), 0);
        PatBlt(c.dc, 0, 0, 320, 200, WHITENESS);
        EXPECT_EQ(c.CountNot(CairoPixel(1, 1, 1)), 0);
        // And a fill of another colour after it covers all.
        PatBlt(c.dc, 0, 0, 320, 200, BLACKNESS);
        EXPECT_EQ(c.CountNot(CairoPixel(0, 0, 0)), 0);
    }
    DeleteObject(underlined);
    DeleteObject(italic);
    DeleteObject(thick);
}

// Pixels written through the bitmap's own pointer are seen by the next fill.
TEST(BitmapFill, PixelsWrittenThroughThePointerAreFilledAgain) {
    Canvas dib(32, 32, true);
    PatBlt(dib.dc, 0, 0, 32, 32, WHITENESS);
    dib.bits[5 * 32 + 9] = 0x00123456;
    PatBlt(dib.dc, 0, 0, 32, 32, WHITENESS);
    EXPECT_EQ(dib.CountNot(CairoPixel(1, 1, 1)), 0);

    Canvas compatible(32, 32);
    PatBlt(compatible.dc, 0, 0, 32, 32, WHITENESS);
    BITMAP bm{};
    ASSERT_EQ(GetObjectA(compatible.bitmap, sizeof bm, &bm), int(sizeof bm));
    static_cast<uint32_t *>(bm.bmBits)[3] = 0;
    PatBlt(compatible.dc, 0, 0, 32, 32, WHITENESS);
    EXPECT_EQ(compatible.CountNot(CairoPixel(1, 1, 1)), 0);
}

}  // namespace
