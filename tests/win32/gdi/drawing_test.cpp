// Where text and lines land on the device, read from the pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "memory_dc.h"
#include "trace.h"

namespace {

struct TextCase {
    UINT align;
    int y;
    // Ink must lie in [y + low, y + high) device rows.
    int low, high;
};

class TextAlignment : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextAlignment, PlacesTheCellAsTheFlagsSay) {
    MemoryDc m;
    HFONT font = MakeFont("Times New Roman Bold", -32);
    SelectObject(m.dc, font);
    TEXTMETRICA tm;
    GetTextMetricsA(m.dc, &tm);
    const TextCase &c = GetParam();
    SetTextAlign(m.dc, c.align);
    SetBkMode(m.dc, TRANSPARENT);
    ASSERT_TRUE(TextOutA(m.dc, 100, c.y, "Hg", 2));
    int top, bottom;
    ASSERT_TRUE(m.RowsWithInk(0, m.width, &top, &bottom));
    int low = c.low, high = c.high;
    if (c.align == TA_TOP) high = tm.tmHeight;
    if (c.align == TA_BOTTOM) low = -tm.tmHeight;
    if (c.align == TA_BASELINE) low = -tm.tmAscent, high = tm.tmDescent;
    EXPECT_GE(top, c.y + low);
    EXPECT_LE(bottom, c.y + high);
    // Tall enough to be the glyphs of a 32-pixel em: cap height plus descender.
    EXPECT_GT(bottom - top, 24);
    SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

INSTANTIATE_TEST_SUITE_P(Flags, TextAlignment,
                         ::testing::Values(TextCase{TA_TOP, 50, 0, 0}, TextCase{TA_BOTTOM, 200, 0, 0},
                                           TextCase{TA_BASELINE, 200, 0, 0}));

TEST(Text, StartsAtTheReferencePointOnTheLeft) {
    MemoryDc m;
    SetBkMode(m.dc, TRANSPARENT);
    HFONT font = MakeFont("Times New Roman Bold", -32);
    SelectObject(m.dc, font);
    TextOutA(m.dc, 300, 100, "H", 1);
    int leftmost = m.width;
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (m.Inked(x, y) && x < leftmost) leftmost = x;
    EXPECT_GE(leftmost, 300);
    EXPECT_LE(leftmost, 304);
    SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST(Text, TwipsPageStandsOnTheBottomEdge) {
    MemoryDc m;
    SetMapMode(m.dc, MM_TWIPS);
    SetViewportOrgEx(m.dc, 0, m.height, NULL);
    SetTextAlign(m.dc, TA_BOTTOM);
    HFONT font = MakeFont("Times New Roman Bold", -240);
    SelectObject(m.dc, font);
    TextOutA(m.dc, 0, 0, "Hg", 2);
    int top, bottom;
    ASSERT_TRUE(m.RowsWithInk(0, m.width, &top, &bottom));
    EXPECT_LE(bottom, m.height);
    EXPECT_GE(bottom, m.height - 4);  // the descender reaches down near the edge
    EXPECT_GE(top, m.height - 17);
    SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST(Text, OpaqueModeFillsTheCellTransparentDoesNot) {
    MemoryDc m;
    SetBkColor(m.dc, RGB(0, 0, 255));
    TextOutA(m.dc, 10, 10, "i", 1);
    EXPECT_EQ(m.Pixel(10, 10), 0xFFu);  // blue, in the cell's top-left corner
    SetBkMode(m.dc, TRANSPARENT);
    TextOutA(m.dc, 10, 100, "i", 1);
    EXPECT_EQ(m.Pixel(10, 100), 0xFFFFFFu);
}

// A colour is kept with all its 32 bits; what is drawn is its low 24.
class ColourBits : public ::testing::TestWithParam<COLORREF> {};

TEST_P(ColourBits, AreKeptWholeAndDrawnByTheLow24) {
    MemoryDc m;
    COLORREF c = GetParam();
    uint32_t pixel = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    EXPECT_EQ(SetBkColor(m.dc, c), RGB(255, 255, 255));
    EXPECT_EQ(GetBkColor(m.dc), c);
    EXPECT_EQ(SetBkColor(m.dc, c), c);
    EXPECT_EQ(SetTextColor(m.dc, c), RGB(0, 0, 0));
    EXPECT_EQ(GetTextColor(m.dc), c);
    EXPECT_EQ(SetTextColor(m.dc, c), c);
    TextOutA(m.dc, 10, 10, " ", 1);
    EXPECT_EQ(m.Pixel(10, 10), pixel);  // the opaque cell, in the background colour

    SetBkMode(m.dc, TRANSPARENT);
    HFONT font = MakeFont("Times New Roman Bold", -120);
    SelectObject(m.dc, font);
    TextOutA(m.dc, 100, 100, "l", 1);
    int solid = 0;  // pixels wholly inside the stem take the text colour itself
    for (int y = 100; y < 220; ++y)
        for (int x = 100; x < 160; ++x) solid += m.Pixel(x, y) == pixel;
    EXPECT_GT(solid, 100);
    SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

// As gdi32 under Wine keeps them; the palette forms are drawn as plain colours.
INSTANTIATE_TEST_SUITE_P(Values, ColourBits,
                         ::testing::Values(0x12345678u, 0xFFFFFFFFu, 0x80000000u, 0x00ABCDEFu,
                                           PALETTERGB(0x30, 0x20, 0x10), PALETTEINDEX(3)));

TEST(Lines, OnePixelLineStopsBeforeItsEnd) {
    MemoryDc m;
    POINT previous;
    MoveToEx(m.dc, 10, 20, NULL);
    EXPECT_TRUE(LineTo(m.dc, 30, 20));
    for (int x = 10; x < 30; ++x) EXPECT_TRUE(m.Inked(x, 20)) << x;
    EXPECT_FALSE(m.Inked(30, 20));
    EXPECT_FALSE(m.Inked(9, 20));
    EXPECT_FALSE(m.Inked(20, 19));
    EXPECT_FALSE(m.Inked(20, 21));
    MoveToEx(m.dc, 5, 5, &previous);
    EXPECT_EQ(previous.x, 30);  // LineTo moved the current position
    LineTo(m.dc, 5, 1);         // upward
    for (int y = 2; y <= 5; ++y) EXPECT_TRUE(m.Inked(5, y)) << y;
    EXPECT_FALSE(m.Inked(5, 1));
}

TEST(Lines, FollowTheMapping) {
    MemoryDc m;
    SetMapMode(m.dc, MM_ANISOTROPIC);
    SetWindowExtEx(m.dc, 720, 720, NULL);
    SetViewportExtEx(m.dc, 96, -96, NULL);
    SetViewportOrgEx(m.dc, 0, m.height, NULL);
    MoveToEx(m.dc, 0, 360, NULL);  // half an inch up
    LineTo(m.dc, 1440, 360);
    EXPECT_TRUE(m.Inked(0, m.height - 48));
    EXPECT_TRUE(m.Inked(191, m.height - 48));
    EXPECT_FALSE(m.Inked(192, m.height - 48));
}

// The pixels a line inks, as "left,top" and then its box's rows, '#' inked.
std::string Drawn(const MemoryDc &m) {
    int left = m.width, top = m.height, right = -1, bottom = -1;
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (m.Pixel(x, y) != 0xFFFFFF) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0) return "";
    std::string out = std::to_string(left) + "," + std::to_string(top);
    for (int y = top; y <= bottom; ++y) {
        out += "/";
        for (int x = left; x <= right; ++x) out += m.Pixel(x, y) != 0xFFFFFF ? '#' : '.';
    }
    return out;
}

struct PenCase {
    const char *name;
    int scale;  // device pixels a logical unit
    int width;  // the pen's, logical
    POINT from, to;
    const char *pixels;  // gdi32's under Wine (tests/wine/programs/line_pixels.py)
};

class PenWidth : public ::testing::TestWithParam<PenCase> {};

// A pen w device pixels wide covers w rows across the line, an even one
// above the line's row as much as below; a one-pixel line leaves out its
// last point; a wider pen ends in round caps over both points.
TEST_P(PenWidth, CoversThePixelsGdiInks) {
    const PenCase &c = GetParam();
    MemoryDc m(64, 64);
    SetMapMode(m.dc, MM_ANISOTROPIC);
    SetViewportExtEx(m.dc, c.scale, c.scale, NULL);
    HPEN pen = CreatePen(PS_SOLID, c.width, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(m.dc, pen);
    MoveToEx(m.dc, c.from.x, c.from.y, NULL);
    EXPECT_TRUE(LineTo(m.dc, c.to.x, c.to.y));
    EXPECT_EQ(Drawn(m), c.pixels);
    SelectObject(m.dc, old);
    DeleteObject(pen);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PenWidth,
    ::testing::Values(
        PenCase{"text_w1", 1, 1, {30, 30}, {39, 30}, "30,30/#########"},
        PenCase{"text_w2", 1, 2, {30, 30}, {40, 30}, "29,29/############/############"},
        PenCase{"text_w3", 1, 3, {30, 30}, {40, 30}, "29,29/.###########./#############/.###########."},
        PenCase{"text_w4",
                1,
                4,
                {30, 30},
                {40, 30},
                "28,28/.############./##############/##############/.############."},
        PenCase{"text_w3_up",
                1,
                3,
                {30, 30},
                {30, 20},
                "29,19/.#./###/###/###/###/###/###/###/###/###/###/###/.#."},
        PenCase{"x2_w0", 2, 0, {15, 15}, {20, 15}, "30,30/##########"},
        PenCase{"x2_w1", 2, 1, {15, 15}, {20, 15}, "29,29/############/############"},
        PenCase{"x2_w2",
                2,
                2,
                {15, 15},
                {20, 15},
                "28,28/.############./##############/##############/.############."},
        PenCase{"x2_w3",
                2,
                3,
                {15, 15},
                {20, 15},
                "27,27/..############../.##############./################/################/"
                ".##############./..############.."},
        PenCase{"x2_w4",
                2,
                4,
                {15, 15},
                {20, 15},
                "26,26/..##############../.################./##################/##################/"
                "##################/##################/.################./..##############.."},
        PenCase{"x2_w2_down",
                2,
                2,
                {15, 15},
                {15, 20},
                "28,28/.##./####/####/####/####/####/####/####/####/####/####/####/####/.##."},
        // Halfway between two rows, a step takes the upper one.
        PenCase{"text_w0_shallow", 1, 0, {30, 30}, {36, 32}, "30,30/##..../..###./.....#"},
        PenCase{"text_w1_steep_back", 1, 1, {30, 30}, {28, 24}, "28,25/#../.#./.#./.#./..#/..#"},
        PenCase{"x2_w0_diagonal",
                2,
                0,
                {15, 15},
                {19, 19},
                "30,30/#......./.#....../..#...../...#..../....#.../.....#../......#./.......#"},
        // Where the line has no length: nothing, or the pen's dot.
        PenCase{"text_w1_point", 1, 1, {30, 30}, {30, 30}, ""},
        PenCase{"text_w2_point", 1, 2, {30, 30}, {30, 30}, "29,29/##/##"},
        PenCase{"text_w3_point", 1, 3, {30, 30}, {30, 30}, "29,29/.#./###/.#."}),
    [](const ::testing::TestParamInfo<PenCase> &info) { return std::string(info.param.name); });

// On a page (a vector target) the stroke is the same geometry: a pen of w
// pixels fills w rows and leaves the rows beside them untouched, and a
// one-pixel line stops before its last point.
TEST(Lines, PrinterPagesStrokeTheSameRows) {
    const int side = 64;
    HDC page =
        win32::CreateDeviceContext(win32::DeviceInfo{win32::DeviceKind::Printer, side, side, 300, 300, 5, 5});
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side);
    cairo_t *cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    win32::SetDeviceTarget(page, cr);
    auto gray = [&](int x, int y) {
        cairo_surface_flush(surface);
        auto *row = reinterpret_cast<uint32_t *>(cairo_image_surface_get_data(surface) +
                                                 y * cairo_image_surface_get_stride(surface));
        return row[x] & 0xFF;
    };
    for (int width : {2, 3, 4}) {
        cairo_paint(cr);
        HPEN pen = CreatePen(PS_SOLID, width, RGB(0, 0, 0));
        HGDIOBJ old = SelectObject(page, pen);
        MoveToEx(page, 20, 30, NULL);
        LineTo(page, 40, 30);
        int top = 30 - width / 2;  // an even width lies on the rows above the pixel edge as below
        for (int y = top - 1; y <= top + width; ++y) {
            bool inside = y >= top && y < top + width;
            EXPECT_EQ(gray(30, y), inside ? 0u : 255u) << "width " << width << " row " << y;
        }
        SelectObject(page, old);
        DeleteObject(pen);
    }
    cairo_paint(cr);
    MoveToEx(page, 10, 10, NULL);
    LineTo(page, 20, 20);  // the stock one-pixel pen
    EXPECT_LT(gray(10, 10), 128u);
    EXPECT_LT(gray(19, 19), 128u);
    EXPECT_EQ(gray(20, 20), 255u);
    win32::SetDeviceTarget(page, nullptr);
    DeleteDC(page);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// Ends two thousand million pixels away: only the pixels over the bitmap
// are visited, and they lie where the whole line puts them.
TEST(Lines, FarEndsAreCutToTheBitmap) {
    MemoryDc m(64, 64);
    for (int width : {1, 3}) {
        PatBlt(m.dc, 0, 0, 64, 64, WHITENESS);
        HPEN pen = CreatePen(PS_SOLID, width, RGB(0, 0, 0));
        HGDIOBJ old = SelectObject(m.dc, pen);
        MoveToEx(m.dc, -2000000000, 20, NULL);
        EXPECT_TRUE(LineTo(m.dc, 2000000000, 20));
        MoveToEx(m.dc, -2000000000, -2000000000, NULL);
        EXPECT_TRUE(LineTo(m.dc, 2000000000, 2000000000));
        int top, bottom;
        ASSERT_TRUE(m.RowsWithInk(0, 64, &top, &bottom));
        EXPECT_EQ(top, 0);
        EXPECT_EQ(bottom, 64);
        EXPECT_TRUE(m.Inked(0, 20) && m.Inked(63, 20));
        EXPECT_TRUE(m.Inked(40, 40));
        EXPECT_EQ(m.Inked(0, 21), width == 3);
        SelectObject(m.dc, old);
        DeleteObject(pen);
    }
}

TEST(Lines, NullPenDrawsNothing) {
    MemoryDc m;
    SelectObject(m.dc, GetStockObject(NULL_PEN));
    MoveToEx(m.dc, 10, 20, NULL);
    LineTo(m.dc, 30, 20);
    EXPECT_FALSE(m.Inked(15, 20));
}

TEST(Trace, RecordsLogicalAndDevicePointsFaceAndSize) {
    MemoryDc m;
    std::vector<win32::DrawEvent> events;
    win32::SetDrawTraceHook(
        [](HDC, const win32::DrawEvent &e, void *data) {
            static_cast<std::vector<win32::DrawEvent> *>(data)->push_back(e);
        },
        &events);
    SetMapMode(m.dc, MM_TWIPS);
    SetViewportOrgEx(m.dc, 0, m.height, NULL);
    HFONT font = MakeFont("Times New Roman Bold", -240);
    SelectObject(m.dc, font);
    TextOutA(m.dc, 150, 300, "Line", 4);
    MoveToEx(m.dc, 0, 150, NULL);
    LineTo(m.dc, 1500, 150);
    win32::SetDrawTraceHook(nullptr, nullptr);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, win32::DrawEvent::Text);
    EXPECT_EQ(events[0].text, "Line");
    EXPECT_EQ(events[0].from.y, 300);
    EXPECT_EQ(events[0].deviceFrom.x, 10);
    EXPECT_EQ(events[0].deviceFrom.y, m.height - 20);
    EXPECT_EQ(events[0].face, "Liberation Serif Bold");
    EXPECT_EQ(events[0].ppem, 16);
    EXPECT_EQ(events[1].kind, win32::DrawEvent::Line);
    EXPECT_EQ(events[1].to.x, 1500);
    EXPECT_EQ(events[1].deviceTo.x, 100);
    EXPECT_EQ(events[1].deviceTo.y, m.height - 10);
    SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST(Trace, SinksComeAndGoBesideTheInstalledTrace) {
    MemoryDc m;
    using Log = std::vector<std::string>;
    auto record = [](HDC, const win32::DrawEvent &e, void *data) {
        static_cast<Log *>(data)->push_back(e.kind == win32::DrawEvent::Line ? "line" : e.text);
    };
    Log installed, sink;
    EXPECT_TRUE(MoveToEx(m.dc, 0, 0, NULL));
    win32::SetDrawTraceHook(record, &installed);
    LineTo(m.dc, 5, 5);
    win32::AddDrawTraceSink(record, &sink);
    TextOutA(m.dc, 0, 0, "both", 4);
    win32::RemoveDrawTraceSink(record, &sink);
    TextOutA(m.dc, 0, 0, "after", 5);
    win32::AddDrawTraceSink(record, &sink);
    win32::SetDrawTraceHook(nullptr, nullptr);
    TextOutA(m.dc, 0, 0, "sink", 4);
    win32::RemoveDrawTraceSink(record, &sink);
    TextOutA(m.dc, 0, 0, "nobody", 6);
    EXPECT_EQ(installed, (Log{"line", "both", "after"}));
    EXPECT_EQ(sink, (Log{"both", "sink"}));
}

TEST(Text, UnderWorldScaleTheGlyphsGrow) {
    MemoryDc m;
    SetBkMode(m.dc, TRANSPARENT);
    SetGraphicsMode(m.dc, GM_ADVANCED);
    XFORM scale4{4, 0, 0, 4, 0, 0};
    SetWorldTransform(m.dc, &scale4);
    HFONT font = MakeFont("Times New Roman Bold", -16);
    SelectObject(m.dc, font);
    TextOutA(m.dc, 0, 0, "H", 1);
    int top, bottom;
    ASSERT_TRUE(m.RowsWithInk(0, m.width, &top, &bottom));
    EXPECT_GT(bottom - top, 35);  // a cap height of about 42 pixels at 64 ppem
    EXPECT_LT(bottom - top, 50);
    SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

}  // namespace
