// A font's two pixel sizes, each from its own axis of the whole logical to
// device transform: the world transform, the extents, and in MM_TEXT a device
// whose two resolutions differ. Advances, extents and widths follow the
// horizontal size, heights the vertical one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "memory_dc.h"

namespace {

const char kText[] = "Test String";

struct Answers {
    SIZE extent{0, 0};
    TEXTMETRICA tm{};
};

Answers Measure(HDC dc, LONG lfHeight, LONG lfWidth = 0, const char *face = "Times New Roman Bold") {
    HFONT font = MakeFont(face, lfHeight, 0, lfWidth);
    HGDIOBJ old = SelectObject(dc, font);
    Answers a;
    EXPECT_TRUE(GetTextExtentPoint32A(dc, kText, static_cast<int>(std::strlen(kText)), &a.extent));
    EXPECT_TRUE(GetTextMetricsA(dc, &a.tm));
    SelectObject(dc, old);
    DeleteObject(font);
    return a;
}

void SetWorld(HDC dc, FLOAT m11, FLOAT m12, FLOAT m21, FLOAT m22) {
    SetGraphicsMode(dc, GM_ADVANCED);
    XFORM x{m11, m12, m21, m22, 0, 0};
    ASSERT_TRUE(SetWorldTransform(dc, &x));
}

// In logical units a world transform changes none of the answers: only the
// device pixels behind them. At identity, lfHeight -32 gives "Test String"
// an extent of 152 and tmAveCharWidth 18 (the em's average, 18.44, rounded);
// stretched, the device's average is that whole number taken across. Wine's
// gdi32 answers these extents within the slack and these averages (measured
// with a mingw build of these cases on a memory context under Debian's wine
// 8.0, face "Liberation Serif Bold"), except under y stretched twice: there
// the em is 64 pixels down, its average 36.875 rounds to 37 and half of it
// to 19, where Wine answers 18.
TEST(FontAxes, AWorldTransformChangesNoLogicalAnswer) {
    struct Case {
        const char *what;
        FLOAT m11, m12, m21, m22;
        LONG lfWidth;
        LONG extent, aveCharWidth;
        int slack;  // advances are hinted to whole device pixels on the x axis
    } cases[] = {
        {"identity", 1, 0, 0, 1, 0, 152, 18, 0},
        {"x stretched twice", 2, 0, 0, 1, 0, 152, 18, 1},
        {"x mirrored and stretched", -2, 0, 0, 1, 0, 152, 18, 1},
        {"x stretched three times", 3, 0, 0, 1, 0, 152, 18, 2},
        {"y stretched twice", 1, 0, 0, 2, 0, 152, 19, 2},
        {"y stretched three times", 1, 0, 0, 3, 0, 152, 18, 2},
        {"y flipped", 1, 0, 0, -1, 0, 152, 18, 0},
        // lfWidth is in logical units, as the extent: half the natural
        // average gives about half the extent.
        {"x stretched, half the natural width", 2, 0, 0, 1, 9, 76, 9, 2},
    };
    MemoryDc identity;
    Answers natural = Measure(identity.dc, -32);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MemoryDc m;
        SetWorld(m.dc, c.m11, c.m12, c.m21, c.m22);
        Answers a = Measure(m.dc, -32, c.lfWidth);
        EXPECT_NEAR(a.extent.cx, c.extent, c.slack);
        EXPECT_EQ(a.tm.tmAveCharWidth, c.aveCharWidth);
        EXPECT_EQ(a.extent.cy, natural.extent.cy);
        EXPECT_EQ(a.tm.tmHeight, natural.tm.tmHeight);
        EXPECT_EQ(a.tm.tmAscent, natural.tm.tmAscent);
        EXPECT_NEAR(a.tm.tmMaxCharWidth, natural.tm.tmMaxCharWidth * (c.lfWidth ? 0.5 : 1.0), 1);
    }
}

// MM_LOMETRIC on a 1024 x 768 screen of 271 x 203 mm: 1024 / 2710 pixels a
// unit across, 768 / 2030 down, 0.12 % apart. The extent in logical units is
// the one a device of square units with the same vertical scale gives (there
// the anisotropic extents 2030 x 2030 onto 768 x -768); taking the glyphs'
// width from the vertical scale alone would make it 0.12 % wider, about 6
// units here. A large em keeps the hinting of each advance (half a pixel, a
// fifteenth of a unit) far below that. Wine answers 0.12 % wider here: it
// sizes the glyphs from the vertical scale.
TEST(FontAxes, AMetricModeOnPixelsThatAreNotSquareInMillimetres) {
    MemoryDc screen(1024, 768, 96, 271, 203);
    SetMapMode(screen.dc, MM_LOMETRIC);
    SetWorld(screen.dc, 20, 0, 0, 20);
    Answers a = Measure(screen.dc, -1000);

    MemoryDc square(1024, 768, 96, 271, 203);
    SetMapMode(square.dc, MM_ANISOTROPIC);
    SetWindowExtEx(square.dc, 2030, 2030, nullptr);
    SetViewportExtEx(square.dc, 768, -768, nullptr);
    SetWorld(square.dc, 20, 0, 0, 20);
    Answers want = Measure(square.dc, -1000);

    ASSERT_GT(want.extent.cx, 4000);
    EXPECT_NEAR(a.extent.cx, want.extent.cx, 2);
    EXPECT_NEAR(a.tm.tmAveCharWidth, want.tm.tmAveCharWidth, 1);
    EXPECT_EQ(a.tm.tmHeight, want.tm.tmHeight);
    EXPECT_EQ(a.extent.cy, want.extent.cy);
}

// A context of a printer's device with the given resolutions, on a page of
// 8 x 11 inches.
HDC PrinterDc(int dpiX, int dpiY) {
    return win32::CreateDeviceContext(
        win32::DeviceInfo{win32::DeviceKind::Printer, 8 * dpiX, 11 * dpiY, dpiX, dpiY, 203, 279});
}

// A printer of 600 x 300 dpi: its glyphs keep their shape on paper, as tall
// in inches as at 300 dpi and as wide as at 600, so twice as many pixels wide
// as tall, in MM_TEXT (where a unit is a device pixel) and in the metric
// modes (where it is a length) alike. Wine's gdi32 departs here (measured
// by tests/wine/programs/font_axes.py on a PostScript printer context of a
// PPD listing *Resolution 600x300dpi, with a DEVMODE of dmPrintQuality 600
// and dmYResolution 300, LOGPIXELSX/Y checked to be 600/300 first): it
// realises the glyphs on square pixels, so at lfHeight -50 its extent 238
// and tmAveCharWidth 29 are those of its 600 x 600 context, and in
// MM_LOMETRIC at -42 it answers 98 and 12 against 199 and 24 there.
TEST(FontAxes, APrinterWhoseResolutionsDiffer) {
    HDC both = PrinterDc(600, 300), wide = PrinterDc(600, 600), tall = PrinterDc(300, 300);
    ASSERT_EQ(GetDeviceCaps(both, LOGPIXELSX), 600);
    ASSERT_EQ(GetDeviceCaps(both, LOGPIXELSY), 300);

    // MM_TEXT: 50 pixels down are 100 across.
    Answers a = Measure(both, -50), across = Measure(wide, -100), down = Measure(tall, -50);
    EXPECT_EQ(a.tm.tmHeight, down.tm.tmHeight);
    EXPECT_EQ(a.tm.tmAscent, down.tm.tmAscent);
    EXPECT_EQ(a.extent.cy, down.extent.cy);
    EXPECT_EQ(a.tm.tmAveCharWidth, across.tm.tmAveCharWidth);
    EXPECT_EQ(a.tm.tmAveCharWidth, 2 * down.tm.tmAveCharWidth);
    EXPECT_EQ(a.tm.tmMaxCharWidth, across.tm.tmMaxCharWidth);
    EXPECT_NEAR(a.extent.cx, across.extent.cx, 11);
    EXPECT_EQ(a.tm.tmDigitizedAspectX, 600);
    EXPECT_EQ(a.tm.tmDigitizedAspectY, 300);

    // MM_LOMETRIC: a 4.2 mm em is 4.2 mm wide on either printer.
    for (HDC dc : {both, wide}) SetMapMode(dc, MM_LOMETRIC);
    Answers metric = Measure(both, -42), square = Measure(wide, -42);
    EXPECT_NEAR(metric.extent.cx, square.extent.cx, 2);
    EXPECT_NEAR(metric.tm.tmAveCharWidth, square.tm.tmAveCharWidth, 1);
    EXPECT_NEAR(metric.tm.tmHeight, square.tm.tmHeight, 1);
    for (HDC dc : {both, wide, tall}) DeleteDC(dc);
}

// On a bitmap of such a device the ink is twice as wide as at square pixels
// and as tall.
TEST(FontAxes, GlyphsOnUnequalPixelsAreInkedWideAndKeepTheirHeight) {
    auto ink = [](int dpiX, int dpiY, int *width, int *height) {
        MemoryDc m(400, 120, dpiX, 254, 127, dpiY);
        HFONT font = MakeFont("Times New Roman Bold", -40);
        HGDIOBJ old = SelectObject(m.dc, font);
        SetBkMode(m.dc, TRANSPARENT);
        ASSERT_TRUE(TextOutA(m.dc, 10, 10, "H", 1));
        int left = m.width, right = -1, top = -1, bottom = -1;
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x)
                if (m.Inked(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    if (top < 0) top = y;
                    bottom = y;
                }
        *width = right - left + 1;
        *height = bottom - top + 1;
        SelectObject(m.dc, old);
        DeleteObject(font);
    };
    int squareW, squareH, wideW, wideH;
    ink(96, 96, &squareW, &squareH);
    ink(192, 96, &wideW, &wideH);
    EXPECT_GT(squareW, 20);
    EXPECT_EQ(wideH, squareH);
    EXPECT_NEAR(wideW, 2 * squareW, 2);
}

}  // namespace
