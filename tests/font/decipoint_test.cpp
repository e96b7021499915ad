// CreateDeciPointFont: its four computations on the numbers that matter,
// and the routine on a real context.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

#include "decipoint.h"
#include "device.h"
#include "objects.h"

namespace {

// Checks the font computations first as plain functions and then through CreateDeciPointFont on
// memory contexts. A size in tenths of a point becomes tenths of a device pixel, the context's
// mapping turns these into logical units, and rounding to whole units gives the negative lfHeight.
// A requested width scales the average character width of the naturally proportioned font. The
// later tests also check that the context's state is restored and that no extra font object
// remains.
struct HeightCase {
    int resolution;  // logical pixels per inch
    LONG height;     // tenths of a point
    LONG deviceY;    // tenths of a device pixel
    LONG lfHeight;
};

class LogicalHeights : public ::testing::TestWithParam<HeightCase> {};

// The device size is height * resolution / 72 with the fraction cut off, and only the step to
// whole units rounds. For 125 at 96 dpi that is 166.67, cut to 166, then 16.6, rounded to 17 and
// negated.
TEST_P(LogicalHeights, DevicePointAndFontHeight) {
    const HeightCase &c = GetParam();
    POINT p = DeviceSizePoint(0, c.height, LogicalFontResolution(c.resolution, c.resolution));
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, c.deviceY);
    EXPECT_EQ(FontHeightFromLogical(p.y), c.lfHeight);
}

INSTANTIATE_TEST_SUITE_P(Table, LogicalHeights,
                         ::testing::Values(HeightCase{96, 120, 160, -16}, HeightCase{96, 123, 164, -16},
                                           HeightCase{96, 124, 165, -17},  // a half rounds up
                                           HeightCase{96, 125, 166, -17}, HeightCase{96, 140, 186, -19},
                                           HeightCase{96, 360, 480, -48}, HeightCase{120, 120, 200, -20},
                                           HeightCase{96, -120, -160, -16},  // the sign does not matter
                                           HeightCase{96, 0, 0, 0}));

TEST(PhysicalResolution, HeldInSinglePrecision) {
    // The arguments are pixels and millimetres for x, then for y. 1024 * 25.4 / 320 is 81.28 dpi,
    // so 120 tenths of a point give 135 tenths of a pixel, and 13.5 rounds to 14.
    FontResolution r = PhysicalFontResolution(1024, 320, 1024, 320);
    EXPECT_EQ(static_cast<double>(r.y), 81.27999877929688);
    POINT p = DeviceSizePoint(0, 120, r);
    EXPECT_EQ(p.y, 135);
    EXPECT_EQ(FontHeightFromLogical(p.y), -14);

    // 1290 px over 127 mm is 257.99999999999994 in double precision, exactly
    // 258 in single: 645 tenths and -65, where double precision gives 644 and -64.
    r = PhysicalFontResolution(1290, 127, 1290, 127);
    EXPECT_EQ(r.x, 258.0f);
    p = DeviceSizePoint(180, 180, r);
    EXPECT_EQ(p.x, 645);
    EXPECT_EQ(FontHeightFromLogical(p.y), -65);
}

TEST(PhysicalResolution, AnAxisWithoutASizeHasNone) {
    // A zero or negative size in millimetres gives resolution 0 instead of a division by zero or a
    // negative result, and the height then comes out as 0.
    FontResolution r = PhysicalFontResolution(1024, 0, 768, -5);
    EXPECT_EQ(r.x, 0.0f);
    EXPECT_EQ(r.y, 0.0f);
    EXPECT_EQ(FontHeightFromLogical(DeviceSizePoint(120, 120, r).y), 0);
}

TEST(FontHeight, UpwardAxisAndExtremes) {
    EXPECT_EQ(FontHeightFromLogical(-2400), -240);
    EXPECT_EQ(FontHeightFromLogical(4), 0);
    EXPECT_EQ(FontHeightFromLogical(5), -1);
    // The magnitude 2147483648 does not fit a LONG, so the sign has to be handled without
    // overflow: 214748364.8 rounds up to 214748365.
    EXPECT_EQ(FontHeightFromLogical(INT32_MIN), -214748365);
    // Sizes far outside any device are pinned, not undefined.
    POINT p = DeviceSizePoint(INT32_MAX, INT32_MIN, LogicalFontResolution(10000, 10000));
    EXPECT_EQ(p.x, INT32_MAX);
    EXPECT_EQ(p.y, INT32_MIN);
}

struct WidthCase {
    LONG x, y, average, lfWidth;
};

class Widths : public ::testing::TestWithParam<WidthCase> {};

// The result is average * x / y, rounded half up: 13 * 120 / 240 = 6.5 gives 7. Two negative
// extents cancel out, and a zero y gives 0 instead of a division by zero.
TEST_P(Widths, ScaleTheAverageByWidthOverHeight) {
    const WidthCase &c = GetParam();
    EXPECT_EQ(FontWidthFromLogical(c.x, c.y, c.average), c.lfWidth);
}

// At 96 dpi, height 180 is y 240; widths 180, 90, 360 and 45 are x 240, 120, 480, 60.
INSTANTIATE_TEST_SUITE_P(Table, Widths,
                         ::testing::Values(WidthCase{240, 240, 13, 13},
                                           WidthCase{120, 240, 13, 7},  // 6.5 rounds up
                                           WidthCase{120, 240, 12, 6}, WidthCase{480, 240, 13, 26},
                                           WidthCase{60, 240, 10, 3},  // 2.5 rounds up
                                           WidthCase{-240, -240, 13, 13}, WidthCase{240, 0, 13, 0},
                                           WidthCase{0, 240, 13, 0}));

// The routine on a memory context of a 96 dpi device, 960 x 480 pixels
// over exactly 254 x 127 mm.
class Routine : public ::testing::Test {
protected:
    void SetUp() override {
        dc = win32::CreateDeviceContext(
            win32::DeviceInfo{win32::DeviceKind::Memory, 960, 480, 96, 96, 254, 127});
    }
    void TearDown() override { DeleteDC(dc); }
    LOGFONTA Record(HFONT font) {
        LOGFONTA lf;
        // The filler makes a field that GetObjectA leaves unwritten stand out instead of passing
        // as zero.
        std::memset(&lf, 0x5A, sizeof lf);
        EXPECT_EQ(GetObjectA(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
        return lf;
    }
    HDC dc = nullptr;
};

TEST_F(Routine, FillsEveryFieldOfTheRecord) {
    HFONT font = CreateDeciPointFont(dc, "Times New Roman Bold", 120, 0, 0, TRUE);
    LOGFONTA lf = Record(font);
    EXPECT_EQ(lf.lfHeight, -16);
    EXPECT_EQ(lf.lfWidth, 0);
    EXPECT_EQ(lf.lfEscapement, 0);
    EXPECT_EQ(lf.lfOrientation, 0);
    EXPECT_EQ(lf.lfWeight, 0);
    // These fields are unsigned bytes, so the sum is 0 only if each of them is.
    EXPECT_EQ(lf.lfItalic + lf.lfUnderline + lf.lfStrikeOut + lf.lfCharSet + lf.lfOutPrecision +
                  lf.lfClipPrecision + lf.lfQuality + lf.lfPitchAndFamily,
              0);
    EXPECT_STREQ(lf.lfFaceName, "Times New Roman Bold");
    DeleteObject(font);
}

TEST_F(Routine, AttributeBits) {
    // 5 is 1 | 4 and gives bold and underline alone; the second call's bits give italic and
    // strikeout without bold.
    HFONT font = CreateDeciPointFont(dc, "Times New Roman Bold", 120, 0, 5, TRUE);
    LOGFONTA lf = Record(font);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfUnderline, 1);
    EXPECT_EQ(lf.lfItalic, 0);
    EXPECT_EQ(lf.lfStrikeOut, 0);
    DeleteObject(font);
    font = CreateDeciPointFont(dc, "Times New Roman Bold", 120, 0, 2 | 8 | 16, TRUE);
    lf = Record(font);
    EXPECT_EQ(lf.lfWeight, 0);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfStrikeOut, 1);
    DeleteObject(font);
}

TEST_F(Routine, FaceNames) {
    // 31 characters plus the NUL fill the 32 bytes of lfFaceName exactly.
    const char name31[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234";
    HFONT font = CreateDeciPointFont(dc, name31, 120, 0, 0, TRUE);
    EXPECT_STREQ(Record(font).lfFaceName, name31);
    DeleteObject(font);
    font = CreateDeciPointFont(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 120, 0, 0, TRUE);
    EXPECT_STREQ(Record(font).lfFaceName, name31);  // cut to the field
    DeleteObject(font);
}

TEST_F(Routine, SizesThroughTheMappingButNotTheOriginsOrWorldTransform) {
    SetMapMode(dc, MM_TWIPS);
    SetViewportOrgEx(dc, 0, 480, NULL);
    SetWindowOrgEx(dc, 100, 200, NULL);
    SetGraphicsMode(dc, GM_ADVANCED);
    XFORM scale2{2, 0, 0, 2, 0, 0};
    SetWorldTransform(dc, &scale2);
    HFONT mine = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
    SelectObject(dc, mine);

    HFONT font = CreateDeciPointFont(dc, "Times New Roman Bold", 120, 0, 0, TRUE);
    // 160 tenths of a pixel at 96 dpi are 2400 tenths of a twip, hence 240. Had the world
    // transform's scale of 2 counted, the height would be 120.
    EXPECT_EQ(Record(font).lfHeight, -240);  // 160 px as twips, scale 1

    EXPECT_EQ(GetMapMode(dc), MM_TWIPS);
    EXPECT_EQ(GetGraphicsMode(dc), GM_ADVANCED);
    XFORM now;
    GetWorldTransform(dc, &now);
    EXPECT_EQ(now.eM11, 2);
    POINT org;
    GetViewportOrgEx(dc, &org);
    EXPECT_EQ(org.y, 480);
    GetWindowOrgEx(dc, &org);
    EXPECT_EQ(org.x, 100);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), mine);
    // SaveDC returns the depth of the stack, so 1 shows that each state saved by the routine was
    // restored.
    EXPECT_EQ(SaveDC(dc), 1);  // nothing left on the stack of states
    DeleteObject(font);
}

TEST_F(Routine, ExtentsOfTheAnisotropicGrid) {
    // The mode is set first, because extents set in MM_TEXT are ignored. 720 units over 96 pixels
    // make 7.5 units a pixel, so 48 pixels become 360; the flipped axis does not change the sign
    // of lfHeight.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 720, 720, NULL);
    SetViewportExtEx(dc, 96, -96, NULL);
    HFONT font = CreateDeciPointFont(dc, "Times New Roman Bold", 360, 0, 0, TRUE);
    EXPECT_EQ(Record(font).lfHeight, -360);
    DeleteObject(font);
}

TEST_F(Routine, MetricModesSizeThroughTheModesWholeUnitExtents) {
    // 1280 x 1024 at 300 dpi, 87 mm high: the window extent is 343 hundredths
    // of an inch (87000 / 254 = 342.5, rounded), so 100 pixels of a 24-point
    // font are 33.5 units and the record asks for 34 (33 by the exact ratio).
    HDC printer = win32::CreateDeviceContext(
        win32::DeviceInfo{win32::DeviceKind::Memory, 1280, 1024, 300, 300, 108, 87});
    SetMapMode(printer, MM_LOENGLISH);
    // In tenths, 1000 * 343 / 1024 rounds to 335 and then to 34 units; with 342.5 it would be 334
    // and 33.
    HFONT font = CreateDeciPointFont(printer, "Times New Roman Bold", 240, 0, 0, TRUE);
    EXPECT_EQ(Record(font).lfHeight, -34);
    DeleteObject(font);
    DeleteDC(printer);
}

TEST_F(Routine, PhysicalResolutionOfTheDevice) {
    HDC small = win32::CreateDeviceContext(
        win32::DeviceInfo{win32::DeviceKind::Memory, 1024, 1024, 96, 96, 320, 320});
    // FALSE selects the physical resolution, here 81.28 dpi. The logical 96 dpi would give -16.
    HFONT font = CreateDeciPointFont(small, "Times New Roman Bold", 120, 0, 0, FALSE);
    EXPECT_EQ(Record(font).lfHeight, -14);
    DeleteObject(font);
    DeleteDC(small);
}

TEST_F(Routine, WidthRequestMeasuresTheNaturalFontAndKeepsOnlyTheSecond) {
    int before = win32::CountObjects(win32::ObjectKind::Font);
    HFONT natural = CreateDeciPointFont(dc, "Times New Roman Bold", 180, 0, 0, TRUE);
    EXPECT_EQ(win32::CountObjects(win32::ObjectKind::Font), before + 1);
    SelectObject(dc, natural);
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    // The font must leave the context before it is deleted, since a selected font cannot be freed.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));

    struct {
        LONG width;
        LONG expected;
    } cases[] = {
        {180, tm.tmAveCharWidth},
        {90, (tm.tmAveCharWidth + 1) / 2},  // half, rounded half up
        {360, 2 * tm.tmAveCharWidth},
        {1, 0},  // x truncates to 0
    };
    for (auto &c : cases) {
        HFONT font = CreateDeciPointFont(dc, "Times New Roman Bold", 180, c.width, 0, TRUE);
        // The two are the natural font and the returned one, so the font created for measuring
        // must be gone by now.
        EXPECT_EQ(win32::CountObjects(win32::ObjectKind::Font), before + 2) << c.width;
        LOGFONTA lf = Record(font);
        EXPECT_EQ(lf.lfHeight, -24);
        EXPECT_EQ(lf.lfWidth, c.expected) << c.width;
        DeleteObject(font);
    }
    // A zero height makes y 0, and the width falls back to 0 instead of dividing by it.
    HFONT zeroHeight = CreateDeciPointFont(dc, "Times New Roman Bold", 0, 180, 0, TRUE);
    EXPECT_EQ(Record(zeroHeight).lfWidth, 0);
    DeleteObject(zeroHeight);
    DeleteObject(natural);
    EXPECT_EQ(win32::CountObjects(win32::ObjectKind::Font), before);
}

TEST_F(Routine, WithoutAContextStillReturnsAFontAndCrashesNothing) {
    // The width of 90 asks for measuring as well, so that path also has to cope without a context.
    HFONT font = CreateDeciPointFont(NULL, "Times New Roman Bold", 120, 90, 0, TRUE);
    EXPECT_NE(font, nullptr);
    DeleteObject(font);
    font = CreateDeciPointFont(dc, NULL, 120, 0, 0, FALSE);
    EXPECT_STREQ(Record(font).lfFaceName, "");
    DeleteObject(font);
}

}  // namespace
