// The baseline grid page (program 4): upright lines from the bottom edge up,
// spaced by the reported height, under rules 360 units apart.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "page_trace.h"

namespace {

struct GridCase {
    int width, height, dpi;
    int ppem;  // the 36-point font's pixels per em
    int h;     // its reported height in tenths of a point
};

class Grid : public ::testing::TestWithParam<GridCase> {};

TEST_P(Grid, LinesStandOnMultiplesOfTheHeightRulesOnMultiplesOf360) {
    const GridCase c = GetParam();
    MemoryDc memory(c.width, c.height, c.dpi);
    POINT position{-1, -1};
    DrawnPage page = DrawPage(4, memory, [&](HDC dc) { GetCurrentPositionEx(dc, &position); });
    ASSERT_EQ(page.texts.size(), 10u);
    ASSERT_EQ(page.lines.size(), 10u);
    double pixelsPerUnit = c.dpi / 720.0;
    for (int i = 0; i < 10; ++i) {
        const auto &t = page.texts[i];
        EXPECT_EQ(t.text, "Line " + std::to_string(i));
        EXPECT_EQ(t.from.x, 0);
        EXPECT_EQ(t.from.y, c.h * i);
        // y grows upward from the bottom edge: the text's baseline in pixels.
        EXPECT_EQ(t.deviceFrom.y, std::lround(c.height - c.h * i * pixelsPerUnit));
        EXPECT_EQ(t.ppem, c.ppem) << "upright, at the page's own scale";
        const auto &r = page.lines[i];
        EXPECT_EQ(r.from.x, 0);
        EXPECT_EQ(r.to.x, 1440);
        EXPECT_EQ(r.from.y, 360 * i);
        EXPECT_EQ(r.to.y, 360 * i);
        EXPECT_EQ(r.deviceFrom.y, std::lround(c.height - 360 * i * pixelsPerUnit));
        EXPECT_EQ(r.deviceTo.x, std::lround(1440 * pixelsPerUnit)) << "two logical inches whatever the width";
    }
    // Every text before the first rule: the rules lie over the text.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(page.all[i].kind, win32::DrawEvent::Text);
    EXPECT_EQ(position.x, 1440);
    EXPECT_EQ(position.y, 3240);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, Grid,
    ::testing::Values(GridCase{800, 600, 96, 48, 360},      // 36 points is 48 pixels: on the rules
                      GridCase{800, 600, 101, 51, 363},     // 50.5 pixels realised at 51
                      GridCase{800, 300, 96, 48, 360},      // a lower window: the page moves with the bottom
                      GridCase{250, 600, 96, 48, 360},      // a narrow one: nothing changes
                      GridCase{2550, 3300, 300, 150, 360},  // a letter page at 300 dpi
                      // Fonts of any size: the em on the device is no limit.
                      GridCase{800, 600, 5000, 2500, 360}, GridCase{800, 600, 10000, 5000, 360}));

TEST(Grid, At101DpiLineNineStands27UnitsAboveItsRule) {
    MemoryDc memory(800, 600, 101);
    DrawnPage page = DrawPage(4, memory);
    ASSERT_EQ(page.texts.size(), 10u);
    ASSERT_EQ(page.lines.size(), 10u);
    EXPECT_EQ(page.texts[9].from.y - page.lines[9].from.y, 27);
}

TEST(Grid, RulesAreDrawnWithTheStockBlackPenOverTheText) {
    MemoryDc memory(800, 600, 96);
    DrawPage(4, memory);
    // Rule 5 at device row 360: black beyond the text's end and across
    // the text, white beyond the rule's end.
    EXPECT_EQ(memory.Pixel(150, 360), 0u);
    EXPECT_EQ(memory.Pixel(190, 360), 0u);
    EXPECT_EQ(memory.Pixel(230, 360), 0xFFFFFFu);
    // The glyphs stand upright: the capital of "Line 9" inks the rows above
    // its baseline at row 168, not those below it.
    int top, bottom;
    ASSERT_TRUE(memory.RowsWithInk(0, 20, &top, &bottom));
    EXPECT_LT(top, 168 - 24);
}

}  // namespace
