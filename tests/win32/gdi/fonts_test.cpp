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

TEST(FontMetrics, HugeRequestsStayBounded) {
    MemoryDc m;
    Realised r = Realise(m.dc, "Times New Roman", -2000000000, 0, 2000000000);
    EXPECT_GT(r.tm.tmHeight, 0);
    EXPECT_TRUE(TextOutA(m.dc, 0, 0, "x", 1));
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
