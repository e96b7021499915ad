// Mapping modes, extents, origins, the world transform and saved states.
#include <gtest/gtest.h>

#include "memory_dc.h"

namespace {

// Converts one logical point through whatever mapping the context holds at the time of the call.
// LPtoDP works in place, so the local copy is overwritten and returned. The check is an EXPECT
// because an ASSERT needs a function returning void, so a failed conversion marks the test and
// still returns a point.
POINT ToDevice(HDC dc, int x, int y) {
    POINT p{x, y};
    EXPECT_TRUE(LPtoDP(dc, &p, 1));
    return p;
}

struct ModeCase {
    int mode;
    POINT device;  // of logical (100, 100) on 96 dpi, 254 x 127 mm for 960 x 480
};

class MappingModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(MappingModes, ScaleAndAxisDirection) {
    MemoryDc m;
    const ModeCase &c = GetParam();
    // SetMapMode returns the mode it replaces, so this also proves that a new context starts in
    // MM_TEXT.
    EXPECT_EQ(SetMapMode(m.dc, c.mode), MM_TEXT);
    EXPECT_EQ(GetMapMode(m.dc), c.mode);
    // MM_LOMETRIC, for example, has 254 mm = 2540 units over 960 pixels, so 100 units are 37.8 and
    // round to 38. The y result is negative because every mode here except MM_TEXT and the
    // untouched MM_ANISOTROPIC counts y upward.
    POINT p = ToDevice(m.dc, 100, 100);
    EXPECT_EQ(p.x, c.device.x);
    EXPECT_EQ(p.y, c.device.y);
}

INSTANTIATE_TEST_SUITE_P(
    AllEight, MappingModes,
    ::testing::Values(ModeCase{MM_TEXT, {100, 100}}, ModeCase{MM_LOMETRIC, {38, -38}},  // 10 mm = 37.8 px
                      ModeCase{MM_HIMETRIC, {4, -4}},                                   // 1 mm = 3.78 px
                      ModeCase{MM_LOENGLISH, {96, -96}},                                // 1 inch
                      ModeCase{MM_HIENGLISH, {10, -10}},                                // 0.1 inch = 9.6 px
                      ModeCase{MM_TWIPS, {7, -7}},                                      // 100 / 15 px
                      ModeCase{MM_ISOTROPIC, {38, -38}},    // starts with the metric extents
                      ModeCase{MM_ANISOTROPIC, {100, 100}}  // keeps MM_TEXT's 1:1
                      ));

// The metric and English modes' integer extents and the conversions through
// them. The 1280 x 1024 rows of 339 x 271 mm (96 dpi) and the 1024 x 768 rows
// of 87 x 65 mm (300 dpi) are what gdi32 answers under Wine; the others
// follow the same rule on the devices named.
struct ExtentCase {
    // Device size in pixels, then in millimetres. The expected extents come from these four
    // numbers: the window holds the millimetres in the mode's units, the viewport the pixels with
    // y negated.
    int width, height, mmX, mmY;
    int mode;
    SIZE window, viewport;
    POINT toLogical;  // DPtoLP of device (1000, 1000)
    POINT toDevice;   // LPtoDP of logical (1000, -1000)
};

class MetricExtents : public ::testing::TestWithParam<ExtentCase> {};

// Each window extent is rounded to an integer first, and the conversions then use that rounded
// value. For 339 mm in MM_LOENGLISH, 339000 / 254 = 1334.6 gives 1335, and device 1000 becomes
// 1000 * 1335 / 1280 = 1042.97, so 1043.
TEST_P(MetricExtents, AreWholeUnitsOfTheWholeDevice) {
    const ExtentCase &c = GetParam();
    // The dpi argument stays 96 even for the rows meant as 300 dpi, since the expected numbers
    // depend only on the pixel and millimetre sizes.
    MemoryDc m(c.width, c.height, 96, c.mmX, c.mmY);
    SetMapMode(m.dc, c.mode);
    SIZE window, viewport;
    // These stop the test on failure because both sizes are uninitialised and would otherwise be
    // compared as garbage.
    ASSERT_TRUE(GetWindowExtEx(m.dc, &window));
    ASSERT_TRUE(GetViewportExtEx(m.dc, &viewport));
    EXPECT_EQ(window.cx, c.window.cx);
    EXPECT_EQ(window.cy, c.window.cy);
    EXPECT_EQ(viewport.cx, c.viewport.cx);
    EXPECT_EQ(viewport.cy, c.viewport.cy);
    POINT d{1000, 1000};
    ASSERT_TRUE(DPtoLP(m.dc, &d, 1));
    EXPECT_EQ(d.x, c.toLogical.x);
    EXPECT_EQ(d.y, c.toLogical.y);
    // A negative logical y lands on a positive device y, because the viewport's y extent is
    // negative: -1000 * -1024 / 2710 = 377.9, so 378.
    POINT l{1000, -1000};
    ASSERT_TRUE(LPtoDP(m.dc, &l, 1));
    EXPECT_EQ(l.x, c.toDevice.x);
    EXPECT_EQ(l.y, c.toDevice.y);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, MetricExtents,
    ::testing::Values(
        ExtentCase{1280, 1024, 339, 271, MM_LOMETRIC, {3390, 2710}, {1280, -1024}, {2648, -2646}, {378, 378}},
        ExtentCase{
            1280, 1024, 339, 271, MM_HIMETRIC, {33900, 27100}, {1280, -1024}, {26484, -26465}, {38, 38}},
        ExtentCase{
            1280, 1024, 339, 271, MM_LOENGLISH, {1335, 1067}, {1280, -1024}, {1043, -1042}, {959, 960}},
        ExtentCase{
            1280, 1024, 339, 271, MM_HIENGLISH, {13346, 10669}, {1280, -1024}, {10427, -10419}, {96, 96}},
        ExtentCase{1280, 1024, 339, 271, MM_TWIPS, {19219, 15364}, {1280, -1024}, {15015, -15004}, {67, 67}},
        ExtentCase{
            1280, 1024, 339, 271, MM_ISOTROPIC, {3390, 2710}, {1280, -1024}, {2648, -2646}, {378, 378}},
        // Not the reduced fraction 1355 / 512 of the exact ratio.
        ExtentCase{1024, 768, 271, 203, MM_LOMETRIC, {2710, 2030}, {1024, -768}, {2646, -2643}, {378, 378}},
        // 300 dpi: 87 x 65 mm; 87000 / 254 = 342.5 rounds up.
        ExtentCase{1024, 768, 87, 65, MM_LOENGLISH, {343, 256}, {1024, -768}, {335, -333}, {2985, 3000}},
        ExtentCase{1024, 768, 87, 65, MM_HIENGLISH, {3425, 2559}, {1024, -768}, {3345, -3332}, {299, 300}},
        ExtentCase{1024, 768, 87, 65, MM_TWIPS, {4932, 3685}, {1024, -768}, {4816, -4798}, {208, 208}},
        // 1280 x 1024 at 300 dpi, 87 mm high: 1000 pixels are 335 units (the
        // exact ratio gives 334).
        ExtentCase{1280, 1024, 108, 87, MM_LOENGLISH, {425, 343}, {1280, -1024}, {332, -335}, {3012, 2985}}));

// With a size of 0 x 0 mm the metric extent would come out as zero, and a conversion would divide
// by it. The extent is held at 1 instead. Only the success of the conversion is checked, not the
// point it gives.
TEST(Coordinates, ADeviceWithoutASizeKeepsAUsableScale) {
    MemoryDc m(100, 100, 96, 0, 0);
    SetMapMode(m.dc, MM_LOMETRIC);
    SIZE window;
    GetWindowExtEx(m.dc, &window);
    EXPECT_EQ(window.cx, 1);
    POINT p{10, 10};
    EXPECT_TRUE(LPtoDP(m.dc, &p, 1));
}

// The valid modes run from 1 to 8, so 0 and 9 are the nearest values outside. A refused call
// returns 0 and leaves the current mode in force.
TEST(Coordinates, InvalidMapModeIsRefused) {
    MemoryDc m;
    EXPECT_EQ(SetMapMode(m.dc, 0), 0);
    EXPECT_EQ(SetMapMode(m.dc, 9), 0);
    EXPECT_EQ(GetMapMode(m.dc), MM_TEXT);
}

TEST(Coordinates, ExtentsCountOnlyInTheScalableModes) {
    MemoryDc m;
    SetMapMode(m.dc, MM_TWIPS);
    // In a fixed mode these extents must have no effect. 1500 twips at 15 to the pixel give 100,
    // whereas a 1 to 50 scale would give 75000.
    SetWindowExtEx(m.dc, 1, 1, NULL);
    SetViewportExtEx(m.dc, 50, 50, NULL);
    EXPECT_EQ(ToDevice(m.dc, 1500, 1500).x, 100);  // still twips

    SetMapMode(m.dc, MM_ANISOTROPIC);  // keeps the twips extents until told otherwise
    EXPECT_EQ(ToDevice(m.dc, 1500, 1500).y, -100);
    EXPECT_TRUE(SetWindowExtEx(m.dc, 720, 720, NULL));
    EXPECT_TRUE(SetViewportExtEx(m.dc, 96, -96, NULL));
    // The scale is now 96 pixels to 720 units, so 360 units are 48 pixels, upward because of the
    // negative viewport extent.
    POINT p = ToDevice(m.dc, 720, 360);
    EXPECT_EQ(p.x, 96);
    EXPECT_EQ(p.y, -48);
    EXPECT_FALSE(SetWindowExtEx(m.dc, 0, 5, NULL));  // a zero extent has no scale
    SIZE s;
    // The refused call must not have stored even its valid half, so the earlier window extent of
    // 720 is still there.
    EXPECT_TRUE(GetWindowExtEx(m.dc, &s));
    EXPECT_EQ(s.cx, 720);
}

TEST(Coordinates, IsotropicKeepsUnitsSquare) {
    MemoryDc m;  // square pixels
    SetMapMode(m.dc, MM_ISOTROPIC);
    SetWindowExtEx(m.dc, 100, 100, NULL);
    // The extents ask for 2 pixels a unit across and 1 down. The smaller scale wins for both axes
    // and the signs stay, so 100 units become 100 and -100.
    SetViewportExtEx(m.dc, 200, -100, NULL);  // x would be twice y: x shrinks
    POINT p = ToDevice(m.dc, 100, 100);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, -100);
}

// Device = (logical - window origin) * scale + viewport origin, with 15 twips to the pixel here.
// The first point gives 150 / 15 = 10 across and 480 - 10 = 470 down.
TEST(Coordinates, OriginsShiftBothWays) {
    MemoryDc m;
    SetMapMode(m.dc, MM_TWIPS);
    SetViewportOrgEx(m.dc, 0, 480, NULL);
    POINT p = ToDevice(m.dc, 150, 150);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 470);
    SetWindowOrgEx(m.dc, 150, 0, NULL);
    EXPECT_EQ(ToDevice(m.dc, 150, 0).x, 0);
    // The inverse undoes both origins: 10 * 15 + 150 = 300 across, and (470 - 480) * -15 = 150 up.
    POINT d{10, 470};
    EXPECT_TRUE(DPtoLP(m.dc, &d, 1));
    EXPECT_EQ(d.x, 300);
    EXPECT_EQ(d.y, 150);
}

TEST(Coordinates, DeviceToLogicalRoundsToNearest) {
    MemoryDc m;
    SetMapMode(m.dc, MM_LOENGLISH);  // 0.96 px a unit
    // The y value tells rounding from truncation: 160 / -0.96 = -166.67 must become -167, not
    // -166.
    POINT d{1, 160};
    DPtoLP(m.dc, &d, 1);
    EXPECT_EQ(d.x, 1);     // 1.04
    EXPECT_EQ(d.y, -167);  // -166.67
    SetMapMode(m.dc, MM_TWIPS);
    POINT t{0, 160};
    // Twips divide exactly on this device, 160 * -15 = -2400, so rounding must not disturb a whole
    // result.
    DPtoLP(m.dc, &t, 1);
    EXPECT_EQ(t.y, -2400);
}

TEST(WorldTransform, OnlyInTheAdvancedMode) {
    MemoryDc m;
    XFORM scale2{2, 0, 0, 2, 0, 0};
    EXPECT_FALSE(SetWorldTransform(m.dc, &scale2));
    // Even a reset to the identity is refused in the compatible mode. The conversion below shows
    // that neither refused call left a scale behind.
    EXPECT_FALSE(ModifyWorldTransform(m.dc, NULL, MWT_IDENTITY));
    EXPECT_EQ(ToDevice(m.dc, 10, 10).x, 10);

    EXPECT_EQ(SetGraphicsMode(m.dc, GM_ADVANCED), GM_COMPATIBLE);
    EXPECT_TRUE(SetWorldTransform(m.dc, &scale2));
    EXPECT_EQ(ToDevice(m.dc, 10, 10).x, 20);
    // Back to the compatible mode only with the identity in force.
    EXPECT_EQ(SetGraphicsMode(m.dc, GM_COMPATIBLE), 0);
    EXPECT_TRUE(ModifyWorldTransform(m.dc, NULL, MWT_IDENTITY));
    // SetGraphicsMode returns the previous mode, or 0 when refused, so GM_ADVANCED here means the
    // switch took place.
    EXPECT_EQ(SetGraphicsMode(m.dc, GM_COMPATIBLE), GM_ADVANCED);
}

TEST(WorldTransform, LeftMultiplyAppliesTheNewTransformFirst) {
    MemoryDc m;
    SetGraphicsMode(m.dc, GM_ADVANCED);
    XFORM shift{1, 0, 0, 1, 10, 0}, scale2{2, 0, 0, 2, 0, 0};
    SetWorldTransform(m.dc, &shift);
    EXPECT_TRUE(ModifyWorldTransform(m.dc, &scale2, MWT_LEFTMULTIPLY));
    // Point (1, 0) separates the two orders: 1 * 2 + 10 = 12 here, and (1 + 10) * 2 = 22 for the
    // right multiply.
    EXPECT_EQ(ToDevice(m.dc, 1, 0).x, 12);  // scaled, then shifted
    // Sets the plain shift again, since ModifyWorldTransform works on the current transform and
    // would otherwise build on the first product.
    SetWorldTransform(m.dc, &shift);
    EXPECT_TRUE(ModifyWorldTransform(m.dc, &scale2, MWT_RIGHTMULTIPLY));
    EXPECT_EQ(ToDevice(m.dc, 1, 0).x, 22);  // shifted, then scaled
    // An all-zero matrix has no inverse, so device points could not be mapped back. The 7 below is
    // not one of the MWT_ modes.
    XFORM singular{0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(SetWorldTransform(m.dc, &singular));
    EXPECT_FALSE(ModifyWorldTransform(m.dc, &scale2, 7));
}

TEST(WorldTransform, ComposesWithTheMapping) {
    MemoryDc m;
    SetMapMode(m.dc, MM_TWIPS);
    SetGraphicsMode(m.dc, GM_ADVANCED);
    XFORM scale3{3, 0, 0, 3, 0, 0};
    SetWorldTransform(m.dc, &scale3);
    // The world transform and the mapping both apply: 150 * 3 = 450 twips, and 450 / 15 = 30
    // pixels. DPtoLP has to undo both to return to 150.
    POINT p = ToDevice(m.dc, 150, 150);
    EXPECT_EQ(p.x, 30);
    EXPECT_EQ(p.y, -30);
    POINT back = p;
    DPtoLP(m.dc, &back, 1);
    EXPECT_EQ(back.x, 150);
    EXPECT_EQ(back.y, 150);
}

TEST(SavedStates, RestoreBringsBackTheWholeState) {
    MemoryDc m;
    HFONT font = MakeFont("Times New Roman", -20);
    HFONT stock = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    // SaveDC returns the level it made, counted from 1. The number is kept for the absolute
    // restore further down.
    int level = SaveDC(m.dc);
    EXPECT_EQ(level, 1);

    // Each setting below moves away from its default, so a field that the restore forgets shows up
    // in the checks at the end.
    SetMapMode(m.dc, MM_ANISOTROPIC);
    SetWindowExtEx(m.dc, 720, 720, NULL);
    SetViewportExtEx(m.dc, 96, -96, NULL);
    SetWindowOrgEx(m.dc, 3, 4, NULL);
    SetViewportOrgEx(m.dc, 5, 6, NULL);
    SetGraphicsMode(m.dc, GM_ADVANCED);
    XFORM x{2, 0, 0, 2, 1, 1};
    SetWorldTransform(m.dc, &x);
    SetTextAlign(m.dc, TA_BASELINE);
    SetBkMode(m.dc, TRANSPARENT);
    SelectObject(m.dc, font);
    EXPECT_EQ(SaveDC(m.dc), 2);
    SetMapMode(m.dc, MM_TEXT);
    // A negative argument counts back from the newest save, so -1 pops level 2 and leaves level 1
    // on the stack.
    EXPECT_TRUE(RestoreDC(m.dc, -1));
    EXPECT_EQ(GetMapMode(m.dc), MM_ANISOTROPIC);  // the second save
    EXPECT_EQ(GetGraphicsMode(m.dc), GM_ADVANCED);

    // A positive argument names a level. Level 1 was saved before any change, so the defaults must
    // return.
    EXPECT_TRUE(RestoreDC(m.dc, level));
    EXPECT_EQ(GetMapMode(m.dc), MM_TEXT);
    SIZE ext;
    GetWindowExtEx(m.dc, &ext);
    EXPECT_EQ(ext.cx, 1);
    POINT org;
    GetWindowOrgEx(m.dc, &org);
    EXPECT_EQ(org.x, 0);
    GetViewportOrgEx(m.dc, &org);
    EXPECT_EQ(org.y, 0);
    EXPECT_EQ(GetGraphicsMode(m.dc), GM_COMPATIBLE);
    XFORM now;
    GetWorldTransform(m.dc, &now);
    EXPECT_EQ(now.eM11, 1);
    EXPECT_EQ(now.eDx, 0);
    EXPECT_EQ(GetTextAlign(m.dc), static_cast<UINT>(TA_TOP));
    EXPECT_EQ(GetBkMode(m.dc), OPAQUE);
    // The test never selects the stock font itself. Finding it here shows that the restore
    // deselected the created font, which must happen before that font is deleted.
    EXPECT_EQ(GetCurrentObject(m.dc, OBJ_FONT), stock);
    // Nothing is left to restore.
    EXPECT_FALSE(RestoreDC(m.dc, -1));
    EXPECT_FALSE(RestoreDC(m.dc, 0));
    EXPECT_TRUE(DeleteObject(font));
}

TEST(SavedStates, RestoreToAnAbsoluteLevelDropsTheLaterOnes) {
    MemoryDc m;
    // Level 1 holds MM_TEXT, level 2 MM_TWIPS and level 3 MM_LOMETRIC, so the mode found after a
    // restore tells which level was used.
    SaveDC(m.dc);
    SetMapMode(m.dc, MM_TWIPS);
    SaveDC(m.dc);
    SetMapMode(m.dc, MM_LOMETRIC);
    SaveDC(m.dc);
    // Level 4 was never saved. The refusal must leave the three saved levels usable for the next
    // call.
    EXPECT_FALSE(RestoreDC(m.dc, 4));
    EXPECT_TRUE(RestoreDC(m.dc, 2));
    EXPECT_EQ(GetMapMode(m.dc), MM_TWIPS);
    EXPECT_FALSE(RestoreDC(m.dc, 2));  // gone with the restore
    EXPECT_TRUE(RestoreDC(m.dc, -1));
    EXPECT_EQ(GetMapMode(m.dc), MM_TEXT);
}

TEST(DeviceCaps, ReportTheDevice) {
    // The sizes all differ, so a capability that returns the wrong field cannot pass. The single
    // dpi argument serves both axes.
    MemoryDc m(800, 600, 120, 169, 127);
    EXPECT_EQ(GetDeviceCaps(m.dc, LOGPIXELSX), 120);
    EXPECT_EQ(GetDeviceCaps(m.dc, LOGPIXELSY), 120);
    EXPECT_EQ(GetDeviceCaps(m.dc, HORZRES), 800);
    EXPECT_EQ(GetDeviceCaps(m.dc, VERTRES), 600);
    EXPECT_EQ(GetDeviceCaps(m.dc, HORZSIZE), 169);
    EXPECT_EQ(GetDeviceCaps(m.dc, VERTSIZE), 127);
    HDC screenCompatible = CreateCompatibleDC(NULL);
    ASSERT_NE(screenCompatible, nullptr);
    // The screen's resolution depends on the machine, so only a positive value can be expected.
    EXPECT_GT(GetDeviceCaps(screenCompatible, LOGPIXELSY), 0);
    EXPECT_TRUE(DeleteDC(screenCompatible));
}

}  // namespace
