// The font mapper and the metrics it reports.
#include <gtest/gtest.h>

#include <string>

#include "memory_dc.h"

namespace {

std::string Face(HDC dc) {
    char name[LF_FACESIZE];
    int n = GetTextFaceA(dc, sizeof name, name);
    return std::string(name, n > 0 ? static_cast<size_t>(n) : 0);
}

struct Realised {
    std::string face;
    TEXTMETRICA tm;
};

Realised Realise(HDC dc, const char *face, LONG height, LONG weight = 0, LONG width = 0) {
    HFONT font = MakeFont(face, height, weight, width);
    HGDIOBJ old = SelectObject(dc, font);
    Realised r;
    r.face = Face(dc);
    EXPECT_TRUE(GetTextMetricsA(dc, &r.tm));
    SelectObject(dc, old);
    DeleteObject(font);
    return r;
}

TEST(FontMapper, FullFaceNameGivesTheBoldFaceOfTheMetricCompatibleFamily) {
    MemoryDc m;
    Realised bold = Realise(m.dc, "Times New Roman Bold", -16);
    EXPECT_EQ(bold.face, "Liberation Serif");
    EXPECT_EQ(bold.tm.tmWeight, FW_BOLD);
    EXPECT_EQ(bold.tm.tmPitchAndFamily & 0xF0, FF_ROMAN);

    Realised byWeight = Realise(m.dc, "Times New Roman", -16, FW_BOLD);
    EXPECT_EQ(byWeight.face, "Liberation Serif");
    EXPECT_EQ(byWeight.tm.tmWeight, FW_BOLD);

    Realised regular = Realise(m.dc, "times new roman", -16);  // names ignore case
    EXPECT_EQ(regular.face, "Liberation Serif");
    EXPECT_EQ(regular.tm.tmWeight, FW_NORMAL);
}

TEST(FontMapper, AnUnknownFaceIsNotPassedOffAsTheOneAskedFor) {
    MemoryDc m;
    testing::internal::CaptureStderr();
    Realised r = Realise(m.dc, "Qwzx Nonexistent Grotesk", -16);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(r.face.empty());
    EXPECT_NE(r.face, "Qwzx Nonexistent Grotesk");
    EXPECT_NE(said.find("Qwzx Nonexistent Grotesk"), std::string::npos);
}

TEST(FontMetrics, EmHeightIsThePixelsPerEmAskedFor) {
    MemoryDc m;
    for (LONG ppem : {16, 17, 19, 48}) {
        Realised r = Realise(m.dc, "Times New Roman Bold", -ppem);
        EXPECT_EQ(r.tm.tmHeight - r.tm.tmInternalLeading, ppem);
        EXPECT_EQ(r.tm.tmHeight, r.tm.tmAscent + r.tm.tmDescent);
        EXPECT_GT(r.tm.tmInternalLeading, 0);
        EXPECT_GT(r.tm.tmAveCharWidth, ppem / 3);
        EXPECT_LT(r.tm.tmAveCharWidth, ppem);
    }
    // Liberation Serif's Windows ascent and descent, 1825 and 443 of 2048,
    // at 16 ppem: 14.26 and 3.46.
    Realised r = Realise(m.dc, "Times New Roman Bold", -16);
    EXPECT_EQ(r.tm.tmAscent, 14);
    EXPECT_EQ(r.tm.tmDescent, 3);
}

TEST(FontMetrics, PositiveHeightAsksForTheCell) {
    MemoryDc m;
    Realised r = Realise(m.dc, "Times New Roman", 18);
    EXPECT_NEAR(r.tm.tmHeight, 18, 1);
    EXPECT_EQ(r.tm.tmHeight - r.tm.tmInternalLeading, 16);  // 18 * 2048 / 2268 = 16.25
}

TEST(FontMetrics, ReportedInLogicalUnits) {
    MemoryDc m;
    Realised pixels = Realise(m.dc, "Times New Roman Bold", -16);
    SetMapMode(m.dc, MM_TWIPS);  // 15 twips a pixel
    Realised twips = Realise(m.dc, "Times New Roman Bold", -240);
    EXPECT_EQ(twips.tm.tmHeight - twips.tm.tmInternalLeading, 240);
    EXPECT_EQ(twips.tm.tmHeight, 15 * pixels.tm.tmHeight);
    EXPECT_EQ(twips.tm.tmAveCharWidth, 15 * pixels.tm.tmAveCharWidth);
}

TEST(FontMetrics, UnderAWorldTransformInWorldUnits) {
    MemoryDc m;
    SetGraphicsMode(m.dc, GM_ADVANCED);
    XFORM scale3{3, 0, 0, 3, 0, 0};
    SetWorldTransform(m.dc, &scale3);
    Realised r = Realise(m.dc, "Times New Roman Bold", -16);
    EXPECT_EQ(r.tm.tmHeight - r.tm.tmInternalLeading, 16);
}

TEST(FontMetrics, WidthStretchesTheAverageCharacter) {
    MemoryDc m;
    Realised natural = Realise(m.dc, "Times New Roman Bold", -24);
    Realised wide = Realise(m.dc, "Times New Roman Bold", -24, 0, 2 * natural.tm.tmAveCharWidth);
    EXPECT_EQ(wide.tm.tmAveCharWidth, 2 * natural.tm.tmAveCharWidth);
    EXPECT_EQ(wide.tm.tmHeight, natural.tm.tmHeight);
    Realised narrow = Realise(m.dc, "Times New Roman Bold", -24, 0, 5);
    EXPECT_EQ(narrow.tm.tmAveCharWidth, 5);
}

// The width that is the natural average as the device reports it gives the
// natural font: the same advances, at sizes where the unrounded average
// differs from the reported one by up to half a pixel (18 pixels per em:
// 8.2, 22: 10.0, 29: 13.3, 37: 16.9).
TEST(FontMetrics, TheNaturalWidthAskedGivesTheNaturalFont) {
    MemoryDc m;
    const char text[] = "Font Height: 18.0, Width: 18.0";
    for (LONG ppem : {18, 22, 29, 37, 75}) {
        Realised natural = Realise(m.dc, "Times New Roman Bold", -ppem);
        SIZE plain{}, asked{};
        HFONT font = MakeFont("Times New Roman Bold", -ppem);
        HGDIOBJ old = SelectObject(m.dc, font);
        GetTextExtentPoint32A(m.dc, text, sizeof text - 1, &plain);
        SelectObject(m.dc, old);
        DeleteObject(font);
        font = MakeFont("Times New Roman Bold", -ppem, 0, natural.tm.tmAveCharWidth);
        old = SelectObject(m.dc, font);
        GetTextExtentPoint32A(m.dc, text, sizeof text - 1, &asked);
        SelectObject(m.dc, old);
        DeleteObject(font);
        EXPECT_EQ(asked.cx, plain.cx) << ppem << " pixels per em";
    }
}

TEST(FontMetrics, HugeRequestsStayBounded) {
    MemoryDc m;
    Realised r = Realise(m.dc, "Times New Roman", -2000000000, 0, 2000000000);
    EXPECT_GT(r.tm.tmHeight, 0);
    EXPECT_TRUE(TextOutA(m.dc, 0, 0, "x", 1));
}

// Metrics at any size, from the face's tables, and the fallback beyond the
// largest em. The heights, ascents, descents and widths are what gdi32
// answers under Wine for "Times New Roman" (there the same file as the
// Liberation Serif that serves it here), except where noted; the em is
// tmHeight - tmInternalLeading, which Wine does not keep to.
struct SizeCase {
    double scale;  // world transform, 0 for none
    int mapMode;
    LONG lfHeight;
    LONG height, ascent, descent, aveCharWidth, em;
};

class FontSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FontSizes, MetricsFollowTheFaceAtTheSizeAskedFor) {
    const SizeCase &c = GetParam();
    MemoryDc m(1280, 1024, 96, 339, 271);
    SetMapMode(m.dc, c.mapMode);
    if (c.scale != 0) {
        SetGraphicsMode(m.dc, GM_ADVANCED);
        XFORM x{static_cast<FLOAT>(c.scale), 0, 0, static_cast<FLOAT>(c.scale), 0, 0};
        ASSERT_TRUE(SetWorldTransform(m.dc, &x));
    }
    Realised r = Realise(m.dc, "Times New Roman", c.lfHeight);
    EXPECT_EQ(r.tm.tmHeight, c.height);
    EXPECT_EQ(r.tm.tmAscent, c.ascent);
    EXPECT_EQ(r.tm.tmDescent, c.descent);
    EXPECT_EQ(r.tm.tmAveCharWidth, c.aveCharWidth);
    EXPECT_EQ(r.tm.tmHeight - r.tm.tmInternalLeading, c.em);
}

INSTANTIATE_TEST_SUITE_P(
    AnySize, FontSizes,
    ::testing::Values(
        // The cell of a 2048-unit em is 2268 units; one, two and three of them.
        SizeCase{0, MM_TEXT, 2268, 2268, 1825, 443, 1124, 2048},
        SizeCase{0, MM_TEXT, 4536, 4536, 3650, 886, 2248, 4096},
        SizeCase{0, MM_TEXT, 6804, 6804, 5475, 1329, 3372, 6144},
        SizeCase{0, MM_TEXT, -4096, 4536, 3650, 886, 2248, 4096},
        SizeCase{0, MM_TEXT, -4097, 4537, 3651, 886, 2249, 4097},
        SizeCase{0, MM_TEXT, -5000, 5538, 4456, 1082, 2744, 5000},
        SizeCase{0, MM_TEXT, -10000, 11074, 8911, 2163, 5488, 10000},
        SizeCase{0, MM_TEXT, 20000, 20001, 16094, 3907, 9912, 18060},
        SizeCase{0, MM_TEXT, -40960, 45360, 36500, 8860, 22480, 40960},
        // The largest em, asked for as an em and as a cell.
        SizeCase{0, MM_TEXT, -65535, 72575, 58399, 14176, 35967, 65535},
        SizeCase{0, MM_TEXT, 65535, 65535, 52734, 12801, 32479, 59178},
        SizeCase{0, MM_TEXT, 72575, 72575, 58399, 14176, 35967, 65535},
        // Beyond it: the metrics of the font of one pixel per em (lfHeight -1).
        SizeCase{0, MM_TEXT, -1, 1, 1, 0, 1, 1}, SizeCase{0, MM_TEXT, -65536, 1, 1, 0, 1, 1},
        SizeCase{0, MM_TEXT, 72576, 1, 1, 0, 1, 1}, SizeCase{0, MM_TEXT, -123456, 1, 1, 0, 1, 1},
        SizeCase{0, MM_TEXT, 123456, 1, 1, 0, 1, 1}, SizeCase{0, MM_TEXT, -2000000000, 1, 1, 0, 1, 1},
        // Under a world transform the em counts on the device, and the fields
        // are converted one by one (16 + 2 is not 14 + 3).
        SizeCase{20, MM_TEXT, 2268, 2268, 1825, 443, 1124, 2048},
        SizeCase{20, MM_TEXT, -2048, 2268, 1825, 443, 1124, 2048},
        SizeCase{20, MM_TEXT, -16, 18, 14, 3, 9, 16}, SizeCase{2, MM_TEXT, 2268, 2268, 1825, 443, 1124, 2048},
        SizeCase{2, MM_TEXT, -65535, 1, 1, 0, 1, 1},  // 131070 pixels
        SizeCase{2, MM_TEXT, 65535, 1, 1, 0, 1, 1},
        SizeCase{5, MM_TEXT, -65535, 0, 0, 0, 0, 0},  // one pixel is a fifth of a unit
        SizeCase{0.5, MM_TEXT, -2048, 2270, 1826, 444, 1124, 2048},
        SizeCase{0.5, MM_TEXT, -65536, 72576, 58400, 14176, 35968, 65536},
        // Through a mapping mode: the device's pixels count, not the units.
        // 65536 twips are 4367.9 pixels: Wine takes 4367 (72559 twips high),
        // the platform's rasteriser the nearest. In GM_COMPATIBLE the glyphs
        // keep their width on the device whatever the x axis: 1280 / 19219
        // pixels a twip across, 1024 / 15364 down, so the average in twips is
        // a little wider than the height's scale would make it.
        SizeCase{0, MM_TWIPS, -65536, 72574, 58395, 14179, 35991, 65537},
        SizeCase{0, MM_TWIPS, 100000, 100001, 80466, 19535, 49594, 90293}));

TEST(FontMetrics, TheLargestEmDrawsFromItsOutlinesOnBitmapsAsOnOtherTargets) {
    MemoryDc m(400, 400);
    SetTextAlign(m.dc, TA_BASELINE);
    SetBkMode(m.dc, TRANSPARENT);
    for (LONG height : {-1000, -2000, -65535}) {
        PatBlt(m.dc, 0, 0, m.width, m.height, WHITENESS);
        HFONT font = MakeFont("Times New Roman Bold", height);
        SelectObject(m.dc, font);
        // An "l" whose stem stands on the baseline at y 390, left of x 0 by
        // part of its width at the largest size; its ink shows either way.
        EXPECT_TRUE(TextOutA(m.dc, height == -65535 ? -1500 : 10, 390, "l", 1));
        int top, bottom;
        ASSERT_TRUE(m.RowsWithInk(0, m.width, &top, &bottom)) << height;
        EXPECT_EQ(top, 0) << height;  // far taller than the bitmap
        EXPECT_GE(bottom, 385) << height;
        EXPECT_LE(bottom, 392) << height;
        SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
    }
}

TEST(FontMetrics, SystemFontIsTheDefault) {
    MemoryDc m;
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(m.dc, &tm));
    EXPECT_GE(tm.tmHeight, 14);  // a bold sans-serif face about 16 pixels high
    EXPECT_LE(tm.tmHeight, 20);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    EXPECT_FALSE(Face(m.dc).empty());
}

TEST(FontFaces, GetTextFaceCutsToTheBuffer) {
    MemoryDc m;
    HFONT font = MakeFont("Times New Roman", -16);
    SelectObject(m.dc, font);
    char small[5] = "xxxx";
    EXPECT_EQ(GetTextFaceA(m.dc, sizeof small, small), 4);
    EXPECT_STREQ(small, "Libe");
    EXPECT_EQ(GetTextFaceA(m.dc, 0, NULL), 17);  // "Liberation Serif" and its terminator
    EXPECT_EQ(GetTextFaceA(m.dc, 0, small), 0);
    SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

}  // namespace

namespace {

struct StockFontCase {
    int index;
    const char *name;
    LONG lfHeight;  // the record's
    LONG tmHeight;  // realised at 96 dpi
};

class StockFont : public ::testing::TestWithParam<StockFontCase> {};

// The records and heights of the platform's stock fonts at 96 dpi, as
// Windows answers them (its bitmap fonts' cells: 13 pixels for a record
// of 12, and for the GUI font's em of 11).
TEST_P(StockFont, AnswersAsThePlatformAt96Dpi) {
    const StockFontCase &c = GetParam();
    MemoryDc m;
    HGDIOBJ font = GetStockObject(c.index);
    LOGFONTA lf;
    ASSERT_EQ(GetObjectA(font, sizeof lf, &lf), int(sizeof lf));
    EXPECT_EQ(lf.lfHeight, c.lfHeight);
    SelectObject(m.dc, font);
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(m.dc, &tm));
    EXPECT_EQ(tm.tmHeight, c.tmHeight);
    SetMapMode(m.dc, MM_LOMETRIC);  // stock fonts keep their pixels in any mapping mode
    ASSERT_TRUE(GetTextMetricsA(m.dc, &tm));
    POINT p{0, tm.tmHeight};
    LPtoDP(m.dc, &p, 1);
    EXPECT_NEAR(std::abs(p.y), c.tmHeight, 1);
    SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
}

INSTANTIATE_TEST_SUITE_P(Table, StockFont,
                         ::testing::Values(StockFontCase{ANSI_FIXED_FONT, "ansi_fixed", 12, 13},
                                           StockFontCase{ANSI_VAR_FONT, "ansi_var", 12, 13},
                                           StockFontCase{DEFAULT_GUI_FONT, "default_gui", -11, 13},
                                           StockFontCase{SYSTEM_FONT, "system", 16, 16}),
                         [](const ::testing::TestParamInfo<StockFontCase> &info) {
                             return std::string(info.param.name);
                         });

}  // namespace
