// Text at an angle: turned by its escapement (GM_COMPATIBLE, counter-
// clockwise on the device) or by the world transform (GM_ADVANCED), with its
// reference point, alignment, background box and current position turned
// with it; its extent stays the upright one. The same cases drawn by Wine's
// gdi32 are compared in tests/wine/programs/text_angle.py.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include "memory_dc.h"

namespace {

constexpr int kSide = 400, kRef = 200;
const char kText[] = "Hxg";
constexpr double kPi = 3.14159265358979323846;

struct Box {
    int left, top, right, bottom;
};

std::ostream &operator<<(std::ostream &out, const Box &b) {
    return out << "[" << b.left << "," << b.top << "," << b.right << "," << b.bottom << "]";
}

bool Near(const Box &a, const Box &b) {
    return std::abs(a.left - b.left) <= 1 && std::abs(a.top - b.top) <= 1 &&
           std::abs(a.right - b.right) <= 1 && std::abs(a.bottom - b.bottom) <= 1;
}

enum class By { Escapement, World };

// A white page with "Times New Roman" 40 pixels to the em turned by
// `degrees` counter-clockwise about (200, 200).
struct Page {
    Page(By by, int degrees, bool underline = false) : dc(kSide, kSide) {
        LOGFONTA lf;
        std::memset(&lf, 0, sizeof lf);
        lf.lfHeight = -40;
        lf.lfUnderline = underline;
        std::strcpy(lf.lfFaceName, "Times New Roman");
        if (by == By::Escapement) {
            lf.lfEscapement = lf.lfOrientation = degrees * 10;
        } else {
            SetGraphicsMode(dc.dc, GM_ADVANCED);
            double a = degrees * kPi / 180;
            float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
            XFORM x{c, -s, s, c, 0, 0};
            x.eDx = kRef - kRef * x.eM11 - kRef * x.eM21;
            x.eDy = kRef - kRef * x.eM12 - kRef * x.eM22;
            SetWorldTransform(dc.dc, &x);
        }
        font = CreateFontIndirectA(&lf);
        SelectObject(dc.dc, font);
        SetBkMode(dc.dc, TRANSPARENT);
    }
    ~Page() {
        SelectObject(dc.dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
    }
    void Draw(UINT align) {
        PatBlt(dc.dc, 0, 0, kSide, kSide, WHITENESS);
        SetTextAlign(dc.dc, align);
        TextOutA(dc.dc, kRef, kRef, kText, 3);
    }
    // The box of the dark pixels, or of every pixel not white.
    Box Ink(bool anyColour = false) const {
        Box b{kSide, kSide, -1, -1};
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                if (anyColour ? dc.Pixel(x, y) != 0xFFFFFF : dc.Inked(x, y)) {
                    b = Box{std::min(b.left, x), std::min(b.top, y), std::max(b.right, x + 1),
                            std::max(b.bottom, y + 1)};
                }
        return b;
    }
    MemoryDc dc;
    HFONT font;
};

// The box turned counter-clockwise on the screen about the reference point
// by a whole number of quarter turns.
Box Turned(const Box &b, int degrees) {
    int c = static_cast<int>(std::lround(std::cos(degrees * kPi / 180)));
    int s = static_cast<int>(std::lround(std::sin(degrees * kPi / 180)));
    auto x = [&](int px, int py) { return kRef + (px - kRef) * c + (py - kRef) * s; };
    auto y = [&](int px, int py) { return kRef - (px - kRef) * s + (py - kRef) * c; };
    int xs[4] = {x(b.left, b.top), x(b.right, b.top), x(b.right, b.bottom), x(b.left, b.bottom)};
    int ys[4] = {y(b.left, b.top), y(b.right, b.top), y(b.right, b.bottom), y(b.left, b.bottom)};
    return Box{*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4), *std::max_element(xs, xs + 4),
               *std::max_element(ys, ys + 4)};
}

struct QuarterCase {
    By by;
    int degrees;
    UINT align;
    bool underline;
};

void PrintTo(const QuarterCase &c, std::ostream *out) {
    *out << (c.by == By::World ? "world " : "escapement ") << c.degrees << " align " << c.align
         << (c.underline ? " underlined" : "");
}

class QuarterTurns : public ::testing::TestWithParam<QuarterCase> {};

// A quarter or half turn moves every inked pixel, and with it the
// alignment's offsets, about the reference point.
TEST_P(QuarterTurns, InkIsTheUprightInkTurnedAboutTheReferencePoint) {
    const QuarterCase &c = GetParam();
    Page upright(By::Escapement, 0, c.underline), turned(c.by, c.degrees, c.underline);
    upright.Draw(c.align);
    turned.Draw(c.align);
    Box want = Turned(upright.Ink(), c.degrees), got = turned.Ink();
    EXPECT_TRUE(Near(got, want)) << got << " for " << want;
}

std::vector<QuarterCase> QuarterCases() {
    std::vector<QuarterCase> cases;
    const UINT aligns[] = {TA_LEFT | TA_TOP,      TA_CENTER | TA_TOP,      TA_RIGHT | TA_TOP,
                           TA_LEFT | TA_BASELINE, TA_CENTER | TA_BASELINE, TA_RIGHT | TA_BASELINE,
                           TA_LEFT | TA_BOTTOM,   TA_CENTER | TA_BOTTOM,   TA_RIGHT | TA_BOTTOM};
    for (By by : {By::Escapement, By::World})
        for (int degrees : {90, 180, 270})
            for (UINT align : aligns) cases.push_back({by, degrees, align, false});
    cases.push_back({By::Escapement, 90, TA_LEFT | TA_BASELINE, true});
    cases.push_back({By::World, 270, TA_RIGHT | TA_TOP, true});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, QuarterTurns, ::testing::ValuesIn(QuarterCases()));

// The upright text's cell, from the reference point: its corners turned by
// `degrees`, offset as the alignment puts the cell.
struct Cell {
    double x[4], y[4];
};

Cell TurnedCell(HDC dc, int degrees, UINT align) {
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    SIZE extent;
    GetTextExtentPoint32A(dc, kText, 3, &extent);
    double w = extent.cx;
    double lead = (align & TA_CENTER) == TA_CENTER ? -std::round(w / 2) : (align & TA_RIGHT) ? -w : 0;
    double drop = (align & TA_BASELINE) == TA_BASELINE ? 0
                  : (align & TA_BOTTOM)                ? -tm.tmDescent
                                                       : tm.tmAscent;
    double c = std::cos(degrees * kPi / 180), s = std::sin(degrees * kPi / 180);
    const double u[4] = {lead, lead + w, lead + w, lead};
    const double v[4] = {drop - tm.tmAscent, drop - tm.tmAscent, drop + tm.tmDescent, drop + tm.tmDescent};
    Cell cell;
    for (int i = 0; i < 4; ++i) {
        cell.x[i] = kRef + u[i] * c + v[i] * s;
        cell.y[i] = kRef - u[i] * s + v[i] * c;
    }
    return cell;
}

// Whether the pixel's centre lies inside the turned cell grown by `margin`.
bool Inside(const Cell &cell, double px, double py, double margin) {
    for (int i = 0; i < 4; ++i) {
        int j = (i + 1) % 4;
        double ex = cell.x[j] - cell.x[i], ey = cell.y[j] - cell.y[i];
        double cross = (ex * (py - cell.y[i]) - ey * (px - cell.x[i])) / std::hypot(ex, ey);
        // The corners go round clockwise on the screen: inside is cross >= 0.
        if (cross < -margin) return false;
    }
    return true;
}

struct ThirtyCase {
    By by;
    UINT align;
};

void PrintTo(const ThirtyCase &c, std::ostream *out) {
    *out << (c.by == By::World ? "world" : "escapement") << " align " << c.align;
}

class ThirtyDegrees : public ::testing::TestWithParam<ThirtyCase> {};

// At 30 degrees the ink stays inside the cell turned about the reference
// point as the alignment places it, and reaches both ends of it.
TEST_P(ThirtyDegrees, InkStaysInTheTurnedCell) {
    const ThirtyCase &c = GetParam();
    Page page(c.by, 30);
    page.Draw(c.align);
    // The metrics are the upright font's under either turn.
    Cell cell = TurnedCell(page.dc.dc, 30, c.align);
    int outside = 0, inked = 0;
    double nearStart = 1e9, nearEnd = 1e9;
    double c30 = std::cos(kPi / 6), s30 = std::sin(kPi / 6);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            if (!page.dc.Inked(x, y)) continue;
            ++inked;
            if (!Inside(cell, x + 0.5, y + 0.5, 1.5)) ++outside;
            // Distance along the baseline from the cell's start and end.
            double along = (x + 0.5 - cell.x[0]) * c30 - (y + 0.5 - cell.y[0]) * s30;
            double width = (cell.x[1] - cell.x[0]) * c30 - (cell.y[1] - cell.y[0]) * s30;
            nearStart = std::min(nearStart, along);
            nearEnd = std::min(nearEnd, width - along);
        }
    EXPECT_GT(inked, 200);
    EXPECT_EQ(outside, 0);
    EXPECT_LT(nearStart, 4);
    EXPECT_LT(nearEnd, 4);
}

INSTANTIATE_TEST_SUITE_P(Cases, ThirtyDegrees,
                         ::testing::Values(ThirtyCase{By::Escapement, TA_LEFT | TA_TOP},
                                           ThirtyCase{By::Escapement, TA_CENTER | TA_BASELINE},
                                           ThirtyCase{By::Escapement, TA_RIGHT | TA_BOTTOM},
                                           ThirtyCase{By::World, TA_RIGHT | TA_TOP},
                                           ThirtyCase{By::World, TA_CENTER | TA_BOTTOM},
                                           ThirtyCase{By::World, TA_LEFT | TA_BASELINE}));

// The OPAQUE box is the cell turned, filled whole pixels as GDI fills: its
// bounding box is the turned corners', and no pixel is half-filled.
TEST(TextAtAnAngle, OpaqueBoxIsTheTurnedCell) {
    for (By by : {By::Escapement, By::World}) {
        for (int degrees : {0, 90, 30, 210}) {
            Page page(by, degrees);
            SetBkMode(page.dc.dc, OPAQUE);
            SetBkColor(page.dc.dc, RGB(255, 0, 0));
            page.Draw(TA_LEFT | TA_BASELINE);
            Cell cell = TurnedCell(page.dc.dc, degrees, TA_LEFT | TA_BASELINE);
            Box want{static_cast<int>(std::lround(*std::min_element(cell.x, cell.x + 4))),
                     static_cast<int>(std::lround(*std::min_element(cell.y, cell.y + 4))),
                     static_cast<int>(std::lround(*std::max_element(cell.x, cell.x + 4))),
                     static_cast<int>(std::lround(*std::max_element(cell.y, cell.y + 4)))};
            Box got = page.Ink(true);
            EXPECT_TRUE(Near(got, want)) << degrees << ": " << got << " for " << want;
            // The box's edge is red or white, never a blend of the two.
            int blends = 0;
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x) {
                    uint32_t p = page.dc.Pixel(x, y), green = (p >> 8) & 0xFF;
                    if ((p >> 16) == 0xFF && green > 0 && green < 0xFF) ++blends;
                }
            EXPECT_EQ(blends, 0) << degrees;
        }
    }
}

// Under TA_UPDATECP the position moves by the extent along the turned
// baseline: on the device under an escapement, along the world's x axis
// (in world units) under a turned world transform.
TEST(TextAtAnAngle, CurrentPositionMovesAlongTheTurnedBaseline) {
    struct Case {
        By by;
        int degrees;
        UINT align;
    };
    const Case cases[] = {{By::Escapement, 30, TA_LEFT},   {By::Escapement, 30, TA_RIGHT},
                          {By::Escapement, 90, TA_LEFT},   {By::Escapement, 270, TA_RIGHT},
                          {By::Escapement, 90, TA_CENTER}, {By::World, 30, TA_LEFT},
                          {By::World, 90, TA_RIGHT}};
    for (const Case &c : cases) {
        Page page(c.by, c.degrees);
        SIZE extent;
        GetTextExtentPoint32A(page.dc.dc, kText, 3, &extent);
        SetTextAlign(page.dc.dc, TA_UPDATECP | c.align);
        MoveToEx(page.dc.dc, kRef, kRef, NULL);
        TextOutA(page.dc.dc, 0, 0, kText, 3);
        POINT cp;
        GetCurrentPositionEx(page.dc.dc, &cp);
        double move = c.align == TA_CENTER ? 0 : c.align == TA_RIGHT ? -extent.cx : extent.cx;
        double a = c.by == By::World ? 0 : c.degrees * kPi / 180;
        EXPECT_NEAR(cp.x, kRef + move * std::cos(a), 1) << c.degrees << " " << c.align;
        EXPECT_NEAR(cp.y, kRef - move * std::sin(a), 1) << c.degrees << " " << c.align;
    }
}

// The extent is the upright one, however the text is turned, except in
// GM_ADVANCED with the characters a quarter turn from the line: then cx and
// cy change places.
TEST(TextAtAnAngle, ExtentIsTheUprightOneSaveAQuarterTurnBetweenCharactersAndLine) {
    Page upright(By::Escapement, 0);
    SIZE base;
    GetTextExtentPoint32A(upright.dc.dc, kText, 3, &base);
    struct Case {
        int mode, escapement, orientation;
        bool swapped;
    };
    const Case cases[] = {
        {GM_COMPATIBLE, 300, 300, false}, {GM_COMPATIBLE, 900, 0, false}, {GM_ADVANCED, 900, 900, false},
        {GM_ADVANCED, 900, 0, true},      {GM_ADVANCED, 0, 2700, true},   {GM_ADVANCED, 0, 1800, false},
    };
    for (const Case &c : cases) {
        MemoryDc dc(kSide, kSide);
        SetGraphicsMode(dc.dc, c.mode);
        LOGFONTA lf;
        std::memset(&lf, 0, sizeof lf);
        lf.lfHeight = -40;
        lf.lfEscapement = c.escapement;
        lf.lfOrientation = c.orientation;
        std::strcpy(lf.lfFaceName, "Times New Roman");
        HFONT font = CreateFontIndirectA(&lf);
        SelectObject(dc.dc, font);
        SIZE size;
        GetTextExtentPoint32A(dc.dc, kText, 3, &size);
        SIZE want = c.swapped ? SIZE{base.cy, base.cx} : base;
        EXPECT_EQ(size.cx, want.cx) << c.mode << " " << c.escapement << " " << c.orientation;
        EXPECT_EQ(size.cy, want.cy) << c.mode << " " << c.escapement << " " << c.orientation;
        SelectObject(dc.dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
    }
    for (int degrees : {30, 90}) {
        Page world(By::World, degrees);
        SIZE size;
        GetTextExtentPoint32A(world.dc.dc, kText, 3, &size);
        EXPECT_EQ(size.cx, base.cx) << degrees;
        EXPECT_EQ(size.cy, base.cy) << degrees;
    }
}

// In GM_ADVANCED the glyphs follow the transform's reflection too: a world
// transform that turns y over draws the text's ink below its baseline,
// still left to right (as Wine does).
TEST(TextAtAnAngle, AdvancedModeReflectsTheGlyphsWithTheTransform) {
    MemoryDc dc(kSide, kSide);
    SetGraphicsMode(dc.dc, GM_ADVANCED);
    XFORM flip{1, 0, 0, -1, 0, 2 * kRef};
    SetWorldTransform(dc.dc, &flip);
    HFONT font = MakeFont("Times New Roman", -40);
    SelectObject(dc.dc, font);
    SetBkMode(dc.dc, TRANSPARENT);
    SetTextAlign(dc.dc, TA_LEFT | TA_BASELINE);
    TextOutA(dc.dc, kRef, kRef, kText, 3);
    int top, bottom;
    ASSERT_TRUE(dc.RowsWithInk(0, kSide, &top, &bottom));
    EXPECT_NEAR(top, kRef - 9, 1);      // the descender of g, turned up
    EXPECT_NEAR(bottom, kRef + 26, 1);  // the cap height of H, turned down
    SelectObject(dc.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

// The trace records the baseline's angle on the device for turned text,
// and where its glyphs start; 0 for upright text.
TEST(TextAtAnAngle, TraceCarriesTheAngle) {
    std::vector<win32::DrawEvent> events;
    win32::SetDrawTraceHook(
        [](HDC, const win32::DrawEvent &e, void *data) {
            static_cast<std::vector<win32::DrawEvent> *>(data)->push_back(e);
        },
        &events);
    {
        Page escapement(By::Escapement, 30), world(By::World, 90), upright(By::Escapement, 0);
        escapement.Draw(TA_LEFT | TA_TOP);
        world.Draw(TA_LEFT | TA_TOP);
        upright.Draw(TA_LEFT | TA_TOP);
    }
    win32::SetDrawTraceHook(nullptr, nullptr);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_NEAR(events[0].degrees, 30, 1e-6);
    EXPECT_NEAR(events[1].degrees, 90, 1e-3);
    EXPECT_EQ(events[2].degrees, 0);
    // TA_TOP: the baseline starts the ascent from the reference point, down
    // the turned glyphs.
    int ascent = events[0].ascent;
    EXPECT_EQ(events[0].origin.x, std::lround(kRef + ascent * 0.5));
    EXPECT_EQ(events[0].origin.y, std::lround(kRef + ascent * std::cos(kPi / 6)));
    EXPECT_EQ(events[1].origin.x, kRef + ascent);
    EXPECT_EQ(events[1].origin.y, kRef);
}

}  // namespace

namespace {

// Turned text far from the device, or larger than glyph images are kept
// for, with its background box: what reaches cairo is cut to the device,
// and what can reach it is drawn.
TEST(TextAtAnAngle, FarAndHugeTurnedTextStaysInRange) {
    struct Case {
        LONG height;
        int x, y;
        bool drawn;  // any pixel no longer white
    };
    const Case cases[] = {{-40, 2000000000, -2000000000, false},
                          {-40, -2000000000, 200, false},
                          {-3000, 200, 200, true},
                          {-60000, 200, 200, true}};
    std::string text(200, 'W');
    for (const Case &c : cases) {
        MemoryDc dc(kSide, kSide);
        LOGFONTA lf;
        std::memset(&lf, 0, sizeof lf);
        lf.lfHeight = c.height;
        lf.lfEscapement = lf.lfOrientation = 300;
        lf.lfUnderline = TRUE;
        std::strcpy(lf.lfFaceName, "Times New Roman");
        HFONT font = CreateFontIndirectA(&lf);
        SelectObject(dc.dc, font);
        SetBkMode(dc.dc, OPAQUE);
        SetBkColor(dc.dc, RGB(255, 0, 0));
        SetTextAlign(dc.dc, TA_CENTER | TA_BASELINE);
        EXPECT_TRUE(TextOutA(dc.dc, c.x, c.y, text.c_str(), static_cast<int>(text.size())));
        bool drawn = false;
        for (int i = 0; i < kSide * kSide && !drawn; ++i) drawn = (dc.bits[i] & 0xFFFFFF) != 0xFFFFFF;
        EXPECT_EQ(drawn, c.drawn) << c.height << " at " << c.x;
        SelectObject(dc.dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
    }
}

}  // namespace

namespace {

// On a device of 600 x 300 dpi a quarter turn keeps the text's shape on
// paper: the line that was w pixels across runs w / 2 pixels up, and the
// glyphs that were h pixels tall are 2 h pixels across.
TEST(TextAtAnAngle, KeepsItsShapeOnAPrinterOfTwoResolutions) {
    Box boxes[2];
    for (int turned = 0; turned < 2; ++turned) {
        MemoryDc dc(kSide, kSide, 600, 17, 34, 300);
        LOGFONTA lf;
        std::memset(&lf, 0, sizeof lf);
        lf.lfHeight = -40;
        lf.lfEscapement = lf.lfOrientation = turned ? 900 : 0;
        std::strcpy(lf.lfFaceName, "Times New Roman");
        HFONT font = CreateFontIndirectA(&lf);
        SelectObject(dc.dc, font);
        SetBkMode(dc.dc, TRANSPARENT);
        SetTextAlign(dc.dc, TA_LEFT | TA_BASELINE);
        TextOutA(dc.dc, 100, 300, kText, 3);
        Box b{kSide, kSide, -1, -1};
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                if (dc.Inked(x, y))
                    b = Box{std::min(b.left, x), std::min(b.top, y), std::max(b.right, x + 1),
                            std::max(b.bottom, y + 1)};
        boxes[turned] = b;
        SelectObject(dc.dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
    }
    int w = boxes[0].right - boxes[0].left, h = boxes[0].bottom - boxes[0].top;
    EXPECT_NEAR(boxes[1].bottom - boxes[1].top, w / 2.0, 1.5) << boxes[0] << " " << boxes[1];
    EXPECT_NEAR(boxes[1].right - boxes[1].left, 2.0 * h, 2) << boxes[0] << " " << boxes[1];
}

}  // namespace
