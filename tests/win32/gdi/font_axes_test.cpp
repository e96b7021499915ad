// A font's two pixel sizes and what scales each in either graphics mode. In
// GM_COMPATIBLE the mapping scales the em's height only, from the y axis, and
// the glyphs keep their natural width on the device (times the device's own
// aspect); in GM_ADVANCED the whole transform applies. Advances, extents and
// widths follow the horizontal size, heights the vertical one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "font_scale.h"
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

// A context of a printer's device with the given resolutions, on a page of
// 8 x 11 inches.
HDC PrinterDc(int dpiX, int dpiY) {
    return win32::CreateDeviceContext(
        win32::DeviceInfo{win32::DeviceKind::Printer, 8 * dpiX, 11 * dpiY, dpiX, dpiY, 203, 279});
}

// The rule alone: the scales of lfHeight and lfWidth, and the natural em's
// width over its height on the device, in each mode.
TEST(FontScale, EachGraphicsModeHasItsRule) {
    using win32::DeviceInfo;
    using win32::DeviceKind;
    const DeviceInfo screen{DeviceKind::Display, 1280, 1024, 96, 96, 339, 271};
    const DeviceInfo printer{DeviceKind::Printer, 4958, 3508, 600, 300, 209, 297};
    struct Case {
        const char *what;
        const DeviceInfo &device;
        int graphicsMode, mapMode;
        SIZE window, viewport;  // MM_ANISOTROPIC
        double m11, m22;        // the world transform
        bool stock;
        double height, width, across;
    } cases[] = {
        {"identity", screen, GM_COMPATIBLE, MM_TEXT, {}, {}, 1, 1, false, 1, 1, 1},
        {"x squeezed by 2",
         screen,
         GM_COMPATIBLE,
         MM_ANISOTROPIC,
         {100, 100},
         {50, 100},
         1,
         1,
         false,
         1,
         0.5,
         1},
        {"x squeezed by 2",
         screen,
         GM_ADVANCED,
         MM_ANISOTROPIC,
         {100, 100},
         {50, 100},
         1,
         1,
         false,
         1,
         0.5,
         0.5},
        {"y stretched by 2",
         screen,
         GM_COMPATIBLE,
         MM_ANISOTROPIC,
         {100, 100},
         {100, 200},
         1,
         1,
         false,
         2,
         1,
         1},
        {"y stretched by 2",
         screen,
         GM_ADVANCED,
         MM_ANISOTROPIC,
         {100, 100},
         {100, 200},
         1,
         1,
         false,
         2,
         1,
         0.5},
        {"flipped, x squeezed",
         screen,
         GM_COMPATIBLE,
         MM_ANISOTROPIC,
         {100, 100},
         {-50, -100},
         1,
         1,
         false,
         1,
         0.5,
         1},
        {"flipped, x squeezed",
         screen,
         GM_ADVANCED,
         MM_ANISOTROPIC,
         {100, 100},
         {-50, -100},
         1,
         1,
         false,
         1,
         0.5,
         0.5},
        {"MM_LOMETRIC",
         screen,
         GM_COMPATIBLE,
         MM_LOMETRIC,
         {},
         {},
         1,
         1,
         false,
         1024 / 2710.0,
         1280 / 3390.0,
         1},
        {"MM_LOMETRIC",
         screen,
         GM_ADVANCED,
         MM_LOMETRIC,
         {},
         {},
         1,
         1,
         false,
         1024 / 2710.0,
         1280 / 3390.0,
         1280 / 3390.0 * 2710 / 1024},
        {"world (2, 1)", screen, GM_ADVANCED, MM_TEXT, {}, {}, 2, 1, false, 1, 2, 2},
        {"600 x 300 dpi", printer, GM_COMPATIBLE, MM_TEXT, {}, {}, 1, 1, false, 1, 1, 2},
        {"600 x 300 dpi", printer, GM_ADVANCED, MM_TEXT, {}, {}, 1, 1, false, 1, 1, 2},
        {"600 x 300 dpi, MM_LOMETRIC",
         printer,
         GM_COMPATIBLE,
         MM_LOMETRIC,
         {},
         {},
         1,
         1,
         false,
         3508 / 2970.0,
         4958 / 2090.0,
         2},
        {"600 x 300 dpi, MM_LOMETRIC",
         printer,
         GM_ADVANCED,
         MM_LOMETRIC,
         {},
         {},
         1,
         1,
         false,
         3508 / 2970.0,
         4958 / 2090.0,
         4958 / 2090.0 * 2970 / 3508},
        // A stock font keeps its pixels at 96 dpi whatever the mapping.
        {"stock font, 600 x 300 dpi",
         printer,
         GM_COMPATIBLE,
         MM_LOMETRIC,
         {},
         {},
         1,
         1,
         true,
         300 / 96.0,
         600 / 96.0,
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.what) +
                     (c.graphicsMode == GM_ADVANCED ? ", GM_ADVANCED" : ", GM_COMPATIBLE"));
        win32::PageMapping page;
        page.mapMode = c.mapMode;
        if (c.mapMode == MM_ANISOTROPIC) {
            page.windowExt = c.window;
            page.viewportExt = c.viewport;
        } else {
            win32::FixedModeExtents(c.mapMode, c.device, &page.windowExt, &page.viewportExt);
        }
        win32::Affine world;
        world.m11 = c.m11;
        world.m22 = c.m22;
        win32::FontScaleRequest r;
        r.graphicsMode = c.graphicsMode;
        r.mapMode = c.mapMode;
        r.worldToDevice = win32::Compose(world, win32::PageToDevice(page));
        r.logPixelsX = c.device.logPixelsX;
        r.logPixelsY = c.device.logPixelsY;
        r.deviceSized = c.stock;
        win32::FontScale s = win32::ScaleOfFont(r);
        EXPECT_DOUBLE_EQ(s.height, c.height);
        EXPECT_DOUBLE_EQ(s.width, c.width);
        EXPECT_NEAR(s.across, c.across, 1e-12);
    }
}

// "Test String" in "Times New Roman" in both modes, the layer's answers in
// logical units beside those of Wine's gdi32 (Debian's wine 8.0, measured by
// tests/wine/programs/font_axes_helper.c on a memory context of its screen,
// 1280 x 1024 pixels of 339 x 271 mm, and on a PostScript printer's context
// of A4 at 600 x 300 and 600 x 600 dpi, HORZRES x VERTRES 4958 x 3508 and
// 4958 x 7016). Where Wine departs from the documented rule the row says so,
// and the layer keeps the rule. Elsewhere the two agree within the hinting
// of the advances (a pixel or so a glyph).
TEST(FontAxes, BothGraphicsModesBesideWine) {
    struct Values {
        LONG cx, cy, ave, max, height;
    };
    enum Device { Screen, Printer600x300, Printer600x600 };
    struct Case {
        const char *what;
        Device device;
        int graphicsMode, mapMode;
        SIZE window, viewport;  // MM_ANISOTROPIC
        FLOAT m11, m22;         // the world transform, GM_ADVANCED
        LONG lfHeight;
        Values layer, wine;
        const char *departure;  // where Wine departs from the documented rule
    } cases[] = {
        // clang-format off
        // what                            device          mode           mapping         window      viewport     world  lfHeight  layer                                 Wine
        {"identity",                       Screen,         GM_COMPATIBLE, MM_TEXT,        {},         {},          1, 1,  2268,  {9045, 2268, 1124, 3732, 2268},       {9045, 2268, 1124, 3732, 2268},       nullptr},
        // Real GDI: the glyphs keep their width on the device, so in logical
        // units the text is twice as wide (tmAveCharWidth 2248, not 1124).
        {"x squeezed by 2",                Screen,         GM_COMPATIBLE, MM_ANISOTROPIC, {100, 100}, {50, 100},   1, 1,  2268,  {18090, 2268, 2248, 7464, 2268},      {18090, 2268, 2248, 7464, 2268},      nullptr},
        {"x squeezed by 2",                Screen,         GM_ADVANCED,   MM_ANISOTROPIC, {100, 100}, {50, 100},   1, 1,  2268,  {9052, 2268, 1124, 3732, 2268},       {9052, 2268, 1124, 3732, 2268},       nullptr},
        // Real GDI: the font scales by 2 both ways, x is not stretched again.
        {"y stretched by 2",               Screen,         GM_COMPATIBLE, MM_ANISOTROPIC, {100, 100}, {100, 200},  1, 1,  2268,  {18090, 2268, 2248, 7464, 2268},      {18090, 2268, 2248, 7464, 2268},      nullptr},
        {"y stretched by 2",               Screen,         GM_ADVANCED,   MM_ANISOTROPIC, {100, 100}, {100, 200},  1, 1,  2268,  {9045, 2268, 1124, 3732, 2268},       {9045, 2268, 1124, 3732, 2268},       nullptr},
        {"both axes flipped, x squeezed",  Screen,         GM_COMPATIBLE, MM_ANISOTROPIC, {100, 100}, {-50, -100}, 1, 1,  2268,  {18090, 2268, 2248, 7464, 2268},      {18090, 2268, 2248, 7464, 2268},      nullptr},
        {"both axes flipped, x squeezed",  Screen,         GM_ADVANCED,   MM_ANISOTROPIC, {100, 100}, {-50, -100}, 1, 1,  2268,  {9052, 2268, 1124, 3732, 2268},       {9038, 2268, 1124, 3732, 2268},       nullptr},
        // 3.776 pixels a millimetre across, 3.779 down: GM_COMPATIBLE keeps
        // the glyphs square on the device, GM_ADVANCED narrows them 0.07 %.
        {"MM_LOMETRIC",                    Screen,         GM_COMPATIBLE, MM_LOMETRIC,    {},         {},          1, 1,  -10000, {44205, 11075, 5493, 18237, 11076},   {44194, 11073, 5490, 18234, 11073},   nullptr},
        {"MM_LOMETRIC",                    Screen,         GM_ADVANCED,   MM_LOMETRIC,    {},         {},          1, 1,  -10000, {44165, 11075, 5488, 18224, 11076},   {44173, 11073, 5488, 18224, 11073},   nullptr},
        {"MM_TWIPS",                       Screen,         GM_COMPATIBLE, MM_TWIPS,       {},         {},          1, 1,  -30000, {132566, 33204, 16471, 54699, 33204}, {132566, 33204, 16471, 54699, 33204}, nullptr},
        {"MM_TWIPS",                       Screen,         GM_ADVANCED,   MM_TWIPS,       {},         {},          1, 1,  -30000, {132491, 33204, 16456, 54654, 33204}, {132581, 33219, 16471, 54669, 33219}, nullptr},
        // A world stretch scales the glyphs with the text: no logical answer changes.
        {"world (2, 1)",                   Screen,         GM_ADVANCED,   MM_TEXT,        {},         {},          2, 1,  2268,  {9045, 2268, 1124, 3732, 2268},       {9045, 2268, 1124, 3732, 2268},       nullptr},
        {"world (1, 2)",                   Screen,         GM_ADVANCED,   MM_TEXT,        {},         {},          1, 2,  2268,  {9045, 2268, 1124, 3732, 2268},       {9045, 2268, 1124, 3732, 2268},       nullptr},
        // The glyphs keep their shape on paper: 50 dots down are 100 across.
        {"600 x 300 dpi",                  Printer600x300, GM_COMPATIBLE, MM_TEXT,        {},         {},          1, 1,  -50,   {442, 56, 54, 182, 56},               {222, 56, 27, 91, 56},                "Wine sets the glyphs on square dots, as at 600 x 600"},
        {"600 x 300 dpi",                  Printer600x300, GM_ADVANCED,   MM_TEXT,        {},         {},          1, 1,  -50,   {442, 56, 54, 182, 56},               {222, 56, 27, 91, 56},                "Wine sets the glyphs on square dots, as at 600 x 600"},
        {"600 x 600 dpi",                  Printer600x600, GM_COMPATIBLE, MM_TEXT,        {},         {},          1, 1,  -50,   {222, 56, 27, 91, 56},                {222, 56, 27, 91, 56},                nullptr},
        // A 4.2 mm em is 4.2 mm wide on either printer.
        {"600 x 300 dpi, MM_LOMETRIC",     Printer600x300, GM_COMPATIBLE, MM_LOMETRIC,    {},         {},          1, 1,  -42,   {186, 47, 23, 77, 47},                {92, 47, 11, 38, 47},                 "Wine sets the glyphs on square dots, half as wide as at 600 x 600"},
        {"600 x 300 dpi, MM_LOMETRIC",     Printer600x300, GM_ADVANCED,   MM_LOMETRIC,    {},         {},          1, 1,  -42,   {186, 47, 23, 77, 47},                {189, 46, 23, 77, 46},                nullptr},
        {"600 x 600 dpi, MM_LOMETRIC",     Printer600x600, GM_COMPATIBLE, MM_LOMETRIC,    {},         {},          1, 1,  -42,   {185, 46, 23, 76, 46},                {185, 46, 23, 76, 46},                nullptr},
        // clang-format on
    };
    using win32::DeviceInfo;
    using win32::DeviceKind;
    const DeviceInfo devices[] = {{DeviceKind::Display, 1280, 1024, 96, 96, 339, 271},
                                  {DeviceKind::Printer, 4958, 3508, 600, 300, 209, 297},
                                  {DeviceKind::Printer, 4958, 7016, 600, 600, 209, 297}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.what) +
                     (c.graphicsMode == GM_ADVANCED ? ", GM_ADVANCED" : ", GM_COMPATIBLE"));
        HDC dc = win32::CreateDeviceContext(devices[c.device]);
        SetGraphicsMode(dc, c.graphicsMode);
        SetMapMode(dc, c.mapMode);
        if (c.mapMode == MM_ANISOTROPIC) {
            SetWindowExtEx(dc, c.window.cx, c.window.cy, nullptr);
            SetViewportExtEx(dc, c.viewport.cx, c.viewport.cy, nullptr);
        }
        if (c.graphicsMode == GM_ADVANCED) {
            XFORM x{c.m11, 0, 0, c.m22, 0, 0};
            ASSERT_TRUE(SetWorldTransform(dc, &x));
        }
        Answers a = Measure(dc, c.lfHeight, 0, "Times New Roman");
        DeleteDC(dc);
        Values got{a.extent.cx, a.extent.cy, a.tm.tmAveCharWidth, a.tm.tmMaxCharWidth, a.tm.tmHeight};
        EXPECT_EQ(got.cx, c.layer.cx);
        EXPECT_EQ(got.cy, c.layer.cy);
        EXPECT_EQ(got.ave, c.layer.ave);
        EXPECT_EQ(got.max, c.layer.max);
        EXPECT_EQ(got.height, c.layer.height);
        if (c.departure) continue;
        // Hinting: a pixel or so a glyph on the extent, one or two on a metric.
        EXPECT_NEAR(got.cx, c.wine.cx, 2 + c.wine.cx / 50);
        for (auto field : {&Values::cy, &Values::ave, &Values::max, &Values::height})
            EXPECT_NEAR(got.*field, c.wine.*field, 2 + c.wine.*field / 1000);
    }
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

// GM_ADVANCED, MM_LOMETRIC on a 1024 x 768 screen of 271 x 203 mm: 1024 /
// 2710 pixels a unit across, 768 / 2030 down, 0.12 % apart. The whole
// transform applies, so the extent in logical units is the one a device of
// square units with the same vertical scale gives (there the anisotropic
// extents 2030 x 2030 onto 768 x -768); keeping the glyphs square on the
// device, as GM_COMPATIBLE does, would make it 0.12 % wider, about 6 units
// here. A large em keeps the hinting of each advance (half a pixel, a
// fifteenth of a unit) far below that.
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

// A printer of 600 x 300 dpi in GM_COMPATIBLE: its glyphs keep their shape
// on paper, as tall in inches as at 300 dpi and as wide as at 600, so twice as
// many pixels wide as tall, in MM_TEXT (where a unit is a device pixel) and in
// the metric modes (where it is a length) alike. Wine's gdi32 departs here
// (BothGraphicsModesBesideWine): it sets the glyphs on square dots.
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
