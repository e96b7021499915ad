// The scaled world transform page (program 6): one 12-point request drawn
// 1 to 6 times as large, its height reported in world units.
#include <gtest/gtest.h>

#include <string>

#include "page_trace.h"

namespace {

struct ScaleCase {
    int dpi;
    int h;  // the height every line states, in world units
};

class WorldScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(WorldScale, GlyphsScaleMetricsStayInWorldUnits) {
    const ScaleCase c = GetParam();
    MemoryDc memory(1200, 600, c.dpi);
    XFORM left{};
    int mode = 0;
    DrawnPage page = DrawPage(6, memory, [&](HDC dc) {
        mode = GetGraphicsMode(dc);
        GetWorldTransform(dc, &left);
    });
    ASSERT_EQ(page.texts.size(), 6u);
    int worldTop = 0;
    for (int k = 1; k <= 6; ++k) {
        const auto &t = page.texts[k - 1];
        EXPECT_EQ(t.text, "12 pts x " + std::to_string(k) + ", " + std::to_string(c.h) + " units high");
        EXPECT_EQ(t.from.y, worldTop);
        EXPECT_EQ(t.deviceFrom.y, k * worldTop) << "line " << k;
        EXPECT_EQ(t.ppem, k * page.texts[0].ppem) << "line " << k << " is k times line 1";
        worldTop += c.h / 2;
    }
    EXPECT_EQ(mode, GM_ADVANCED);
    EXPECT_EQ(left.eM11, 6.0f);
    EXPECT_EQ(left.eM22, 6.0f);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, WorldScale,
                         ::testing::Values(ScaleCase{96, 16},   // page tops 0, 16, 48, 96, 160, 240
                                           ScaleCase{101, 17},  // odd: each line starts k pixels early
                                           ScaleCase{120, 20}, ScaleCase{300, 50},
                                           // Line 6 is 10,000 pixels per em.
                                           ScaleCase{5000, 833}, ScaleCase{10000, 1667}));

TEST(WorldScale, PageTopsAt96Dpi) {
    MemoryDc memory(1200, 600, 96);
    DrawnPage page = DrawPage(6, memory);
    ASSERT_EQ(page.texts.size(), 6u);
    const int tops[] = {0, 16, 48, 96, 160, 240};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(page.texts[k].deviceFrom.y, tops[k]);
    EXPECT_EQ(page.texts[5].ppem, 96) << "72 points at 96 dpi";
}

}  // namespace
