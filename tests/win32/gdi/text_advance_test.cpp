// How far a text reaches: the extent GetTextExtentPoint32A answers and the
// current position that TextOutA moves with TA_UPDATECP.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ostream>
#include <string>

#include "memory_dc.h"

namespace {

const char kText[] = "Test String";

// With TA_UPDATECP the text starts at the current position, and afterwards
// the position has moved by the text's advance in logical units: forward for
// TA_LEFT, back for TA_RIGHT, not at all for TA_CENTER, whatever the vertical
// flag; its y stays. Debian's Wine gdi32 (a mingw probe on a 96-dpi memory
// context, Liberation Serif Bold at -32) gives the same in MM_TEXT and under
// world scales: 100 -> 252, -52 and 100 for an extent of 152. In MM_LOMETRIC
// it takes the point through the device and back, and so drifts by a unit on
// each axis (100,-200 -> 252,-201 for an extent of 151); the position here
// moves by the extent alone. Under the x-only stretch Wine's extent is 152
// too; that extent is the glyph scaling's and is checked with it.
struct CpCase {
    const char *what;
    int mapMode;
    XFORM world;  // GM_ADVANCED unless the identity
    UINT align;
    POINT start;
    int moves;   // +1 past the text, -1 back over it, 0 not at all
    int extent;  // of the text as Wine measures it; 0: not compared here
};

void PrintTo(const CpCase &c, std::ostream *out) { *out << c.what; }

constexpr XFORM kIdentity{1, 0, 0, 1, 0, 0};
const CpCase kCpCases[] = {
    {"left", MM_TEXT, kIdentity, TA_LEFT | TA_TOP, {100, 200}, +1, 152},
    {"right", MM_TEXT, kIdentity, TA_RIGHT | TA_TOP, {100, 200}, -1, 152},
    {"centre", MM_TEXT, kIdentity, TA_CENTER | TA_TOP, {100, 200}, 0, 152},
    {"left baseline", MM_TEXT, kIdentity, TA_LEFT | TA_BASELINE, {100, 200}, +1, 152},
    {"right bottom", MM_TEXT, kIdentity, TA_RIGHT | TA_BOTTOM, {100, 200}, -1, 152},
    {"centre baseline", MM_TEXT, kIdentity, TA_CENTER | TA_BASELINE, {100, 200}, 0, 152},
    {"left bottom", MM_TEXT, kIdentity, TA_LEFT | TA_BOTTOM, {100, 200}, +1, 152},
    {"world x2 left", MM_TEXT, {2, 0, 0, 1, 0, 0}, TA_LEFT | TA_TOP, {100, 200}, +1, 0},
    {"world x2 right baseline", MM_TEXT, {2, 0, 0, 1, 0, 0}, TA_RIGHT | TA_BASELINE, {100, 200}, -1, 0},
    {"world x2 centre", MM_TEXT, {2, 0, 0, 1, 0, 0}, TA_CENTER | TA_TOP, {100, 200}, 0, 0},
    {"world x3 moved left", MM_TEXT, {3, 0, 0, 3, 7, 5}, TA_LEFT | TA_BASELINE, {100, 50}, +1, 152},
    {"world x3 moved right bottom", MM_TEXT, {3, 0, 0, 3, 7, 5}, TA_RIGHT | TA_BOTTOM, {100, 50}, -1, 152},
    {"world x3 moved centre", MM_TEXT, {3, 0, 0, 3, 7, 5}, TA_CENTER | TA_BOTTOM, {100, 50}, 0, 152},
    {"world half left", MM_TEXT, {0.5f, 0, 0, 0.5f, 0, 0}, TA_LEFT | TA_TOP, {100, 50}, +1, 150},
    {"lometric left", MM_LOMETRIC, kIdentity, TA_LEFT | TA_TOP, {100, -200}, +1, 0},
    {"lometric right baseline", MM_LOMETRIC, kIdentity, TA_RIGHT | TA_BASELINE, {100, -200}, -1, 0},
    {"lometric centre", MM_LOMETRIC, kIdentity, TA_CENTER | TA_BOTTOM, {100, -200}, 0, 0},
};

class CurrentPosition : public ::testing::TestWithParam<CpCase> {};

TEST_P(CurrentPosition, MovesByTheAdvanceAsTheAlignmentSays) {
    const CpCase &c = GetParam();
    MemoryDc m;
    SetBkMode(m.dc, TRANSPARENT);
    SetMapMode(m.dc, c.mapMode);
    if (std::memcmp(&c.world, &kIdentity, sizeof kIdentity) != 0) {
        SetGraphicsMode(m.dc, GM_ADVANCED);
        ASSERT_TRUE(SetWorldTransform(m.dc, &c.world));
    }
    HFONT font = MakeFont("Times New Roman Bold", -32);
    SelectObject(m.dc, font);
    SIZE extent{};
    ASSERT_TRUE(GetTextExtentPoint32A(m.dc, kText, sizeof kText - 1, &extent));
    ASSERT_GT(extent.cx, 0);
    if (c.extent != 0) {
        EXPECT_EQ(extent.cx, c.extent);
    }

    MoveToEx(m.dc, c.start.x, c.start.y, nullptr);
    SetTextAlign(m.dc, c.align | TA_UPDATECP);
    ASSERT_TRUE(TextOutA(m.dc, 1000, 1000, kText, sizeof kText - 1));  // the point given is not used
    POINT after{};
    GetCurrentPositionEx(m.dc, &after);
    EXPECT_EQ(after.x, c.start.x + c.moves * extent.cx);
    EXPECT_EQ(after.y, c.start.y);

    // The ink stands on the side of the start that the alignment says.
    POINT device = c.start;
    LPtoDP(m.dc, &device, 1);
    int leftmost = m.width, rightmost = -1;
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (m.Inked(x, y)) {
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
    ASSERT_GE(rightmost, 0) << "no ink";
    if (c.moves > 0) {
        EXPECT_GE(leftmost, device.x);
    } else if (c.moves < 0) {
        EXPECT_LE(rightmost, device.x);
    } else {
        EXPECT_LT(leftmost, device.x);
        EXPECT_GT(rightmost, device.x);
    }

    // A second text starts where the first left the position.
    SetTextAlign(m.dc, TA_LEFT | TA_UPDATECP);
    ASSERT_TRUE(TextOutA(m.dc, 0, 0, "W", 1));
    SIZE w{};
    GetTextExtentPoint32A(m.dc, "W", 1, &w);
    POINT last{};
    GetCurrentPositionEx(m.dc, &last);
    EXPECT_EQ(last.x, after.x + w.cx);
    EXPECT_EQ(last.y, after.y);

    SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

INSTANTIATE_TEST_SUITE_P(Alignments, CurrentPosition, ::testing::ValuesIn(kCpCases),
                         [](const ::testing::TestParamInfo<CpCase> &info) {
                             std::string name = info.param.what;
                             for (char &ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST(CurrentPosition, WithoutUpdateTheTextStartsAtThePointAndThePositionStays) {
    MemoryDc m;
    SetBkMode(m.dc, TRANSPARENT);
    HFONT font = MakeFont("Times New Roman Bold", -32);
    SelectObject(m.dc, font);
    MoveToEx(m.dc, 500, 300, nullptr);
    for (UINT align : {TA_LEFT | TA_TOP, TA_RIGHT | TA_BASELINE, TA_CENTER | TA_BOTTOM}) {
        SetTextAlign(m.dc, align);
        ASSERT_TRUE(TextOutA(m.dc, 100, 100, kText, sizeof kText - 1));
        POINT p{};
        GetCurrentPositionEx(m.dc, &p);
        EXPECT_EQ(p.x, 500);
        EXPECT_EQ(p.y, 300);
    }
    SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

// Extents at the edges of the count, as Debian's Wine gdi32 answers them
// (the same mingw probe): an empty text has no extent on either axis, a
// negative count or a handle that is no context fails and leaves the answer
// as it was.
TEST(TextExtent, EmptyAndRefusedTexts) {
    MemoryDc m;
    HFONT font = MakeFont("Times New Roman Bold", -32);
    SelectObject(m.dc, font);
    struct Case {
        const char *what;
        HDC dc;
        const char *text;
        int count;
        BOOL ok;
        SIZE size;  // from {55, 55}
    };
    const Case cases[] = {
        {"count 0", m.dc, "abc", 0, TRUE, {0, 0}},
        {"count 0, no text", m.dc, nullptr, 0, TRUE, {0, 0}},
        {"count -1", m.dc, "abc", -1, FALSE, {55, 55}},
        {"count 1, no text", m.dc, nullptr, 1, FALSE, {55, 55}},
        {"count 0, no context", reinterpret_cast<HDC>(0x1234), "abc", 0, FALSE, {55, 55}},
    };
    for (const Case &c : cases) {
        SIZE size{55, 55};
        EXPECT_EQ(GetTextExtentPoint32A(c.dc, c.text, c.count, &size), c.ok) << c.what;
        EXPECT_EQ(size.cx, c.size.cx) << c.what;
        EXPECT_EQ(size.cy, c.size.cy) << c.what;
    }
    SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

}  // namespace
