// The font width page (program 5): four 18-point lines at the widths of its
// table, in the table's order, each truly as wide as asked.
#include <gtest/gtest.h>

#include "page_trace.h"

namespace {

const char *const kTexts[] = {"Font Height: 18.0, Width: 0.0", "Font Height: 18.0, Width: 18.0",
                              "Font Height: 18.0, Width: 9.0", "Font Height: 18.0, Width: 36.0"};

class Width : public ::testing::TestWithParam<int> {};

TEST_P(Width, FourLinesInTheTablesOrderNarrowedAndWidened) {
    int dpi = GetParam();
    MemoryDc memory(900, 400, dpi);
    DrawnPage page = DrawPage(5, memory);
    ASSERT_EQ(page.texts.size(), 4u);
    int ppem = static_cast<int>(18.0 * dpi / 72 + 0.5);
    int y = 0;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(page.texts[i].text, kTexts[i]);
        EXPECT_EQ(page.texts[i].from.y, y) << "spaced by the em height";
        EXPECT_EQ(page.texts[i].ppem, ppem) << "the same height on every line";
        y += ppem;
    }
    // The "36.0" line has as many characters as the "18.0" line, the "9.0"
    // line one fewer.
    double natural = page.texts[0].advance, equal = page.texts[1].advance;
    double half = page.texts[2].advance, twice = page.texts[3].advance;
    EXPECT_NEAR(equal / natural, 30.0 / 29.0, 0.06) << "a width equal to the height is the natural one";
    EXPECT_NEAR(half / equal, 0.5 * 29.0 / 30.0, 0.04);
    EXPECT_NEAR(twice / equal, 2.0, 0.08);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, Width, ::testing::Values(96, 101, 300));

TEST(Width, RequestedWidthIsTheReportedAverageWidth) {
    MemoryDc memory(200, 200, 96);
    // 9 points at 96 dpi is 12 pixels: what the 9.0 line asks for is
    // half the natural average width at 18 points, rounded.
    HFONT natural = MakeFont("Times New Roman Bold", -24);
    SelectObject(memory.dc, natural);
    TEXTMETRICA base;
    ASSERT_TRUE(GetTextMetricsA(memory.dc, &base));
    SelectObject(memory.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(natural);
    for (LONG width : {base.tmAveCharWidth / 2, base.tmAveCharWidth * 2}) {
        HFONT font = MakeFont("Times New Roman Bold", -24, 0, width);
        SelectObject(memory.dc, font);
        TEXTMETRICA tm;
        ASSERT_TRUE(GetTextMetricsA(memory.dc, &tm));
        EXPECT_EQ(tm.tmAveCharWidth, width);
        EXPECT_EQ(tm.tmHeight, base.tmHeight) << "the width leaves the height alone";
        SIZE narrow;
        ASSERT_TRUE(GetTextExtentPoint32A(memory.dc, "Width", 5, &narrow));
        SelectObject(memory.dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
        SIZE plain;
        natural = MakeFont("Times New Roman Bold", -24);
        SelectObject(memory.dc, natural);
        GetTextExtentPoint32A(memory.dc, "Width", 5, &plain);
        SelectObject(memory.dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(natural);
        EXPECT_NEAR(double(narrow.cx) / plain.cx, double(width) / base.tmAveCharWidth, 0.08);
    }
}

}  // namespace
