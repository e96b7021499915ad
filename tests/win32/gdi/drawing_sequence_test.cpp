// What a bitmap records of its drawing must cover every pixel drawn: after
// any sequence of drawing, filling the whole bitmap with one colour (which
// repaints only the boxes recorded since the last whole fill) leaves every
// pixel that colour. Checked on a memory context's bitmap and on a window's
// backing store painted through clipped paint contexts, with random
// sequences through every drawing call, and with the cases that once left
// ink behind.
#include <gtest/gtest.h>

#include <windows.h>
#include <cairo.h>

#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "device.h"
#include "draw.h"
#include "memory_dc.h"
#include "objects.h"

namespace {

using win32::BitmapObject;
using win32::DeviceBox;

constexpr int kWidth = 640, kHeight = 480;
const win32::DeviceInfo kScreen{win32::DeviceKind::Display, 1280, 1024, 96, 96, 338, 270};

int CountNot(BitmapObject &b, uint32_t pixel) {
    cairo_surface_flush(b.surface);
    int n = 0;
    for (int y = 0; y < b.height; ++y) {
        const uint32_t *row = reinterpret_cast<const uint32_t *>(b.bits + y * b.stride);
        for (int x = 0; x < b.width; ++x) n += (row[x] & 0xFFFFFF) != (pixel & 0xFFFFFF);
    }
    return n;
}

// Where the drawing goes: a memory context's compatible bitmap, or a
// window's backing store that paint contexts draw on inside a clip.
class Target {
public:
    virtual ~Target() = default;
    // A context to draw with, clipped to `clip` where the target clips.
    virtual HDC Begin(const std::vector<DeviceBox> &clip) = 0;
    virtual void End(HDC dc) = 0;
    virtual BitmapObject &Bitmap() = 0;
    virtual const char *Name() const = 0;
};

class MemoryTarget : public Target {
public:
    MemoryTarget() {
        reference_ = win32::CreateDeviceContext(kScreen);
        dc_ = CreateCompatibleDC(reference_);
        bitmap_ = CreateCompatibleBitmap(reference_, kWidth, kHeight);
        SelectObject(dc_, bitmap_);
    }
    ~MemoryTarget() override {
        DeleteDC(dc_);
        DeleteObject(bitmap_);
        DeleteDC(reference_);
    }
    HDC Begin(const std::vector<DeviceBox> &) override {
        saved_ = SaveDC(dc_);
        return dc_;
    }
    void End(HDC) override { RestoreDC(dc_, saved_); }
    BitmapObject &Bitmap() override {
        return *win32::FindAs<BitmapObject>(bitmap_, win32::ObjectKind::Bitmap);
    }
    const char *Name() const override { return "memory bitmap"; }

private:
    HDC reference_ = nullptr, dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    int saved_ = 0;
};

// As BeginPaint makes them: the screen's device, the window's backing store.
class WindowTarget : public Target {
public:
    WindowTarget() : backing_(win32::CreateSurfaceBitmap(kWidth, kHeight)) {}
    HDC Begin(const std::vector<DeviceBox> &clip) override {
        HDC dc = win32::CreateDeviceContext(kScreen);
        win32::SetDeviceSurface(dc, backing_, clip);
        return dc;
    }
    void End(HDC dc) override { DeleteDC(dc); }
    BitmapObject &Bitmap() override { return *backing_; }
    const char *Name() const override { return "window backing store"; }

private:
    std::shared_ptr<BitmapObject> backing_;
};

const std::vector<DeviceBox> kWhole{DeviceBox{0, 0, kWidth, kHeight}};

void FillWhole(Target &t, COLORREF color) {
    HDC dc = t.Begin(kWhole);
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ old = SelectObject(dc, brush);
    PatBlt(dc, 0, 0, kWidth, kHeight, PATCOPY);
    SelectObject(dc, old);
    DeleteObject(brush);
    t.End(dc);
}

std::vector<std::unique_ptr<Target>> BothTargets() {
    std::vector<std::unique_ptr<Target>> targets;
    targets.push_back(std::make_unique<MemoryTarget>());
    targets.push_back(std::make_unique<WindowTarget>());
    return targets;
}

// A coordinate near the bitmap, or far outside it, where cairo's fixed point
// no longer holds it.
int Coordinate(std::mt19937 &random, int size) {
    switch (random() % 8) {
    case 0: return static_cast<int>(16777216 + random() % 1000);
    case 1: return -static_cast<int>(16777216 + random() % 1000);
    case 2: return static_cast<int>(random() % 2000000000);
    case 3: return static_cast<int>(random() % 400) - 200;
    default: return static_cast<int>(random() % (size + 200)) - 100;
    }
}

// One random call through the context, described in `log`.
void RandomDrawing(std::mt19937 &random, HDC dc, std::ostringstream &log) {
    static const char *const faces[] = {"Times New Roman", "Arial"};
    static const UINT aligns[] = {TA_LEFT | TA_TOP,       TA_RIGHT | TA_TOP,     TA_CENTER | TA_BASELINE,
                                  TA_RIGHT | TA_BOTTOM,   TA_LEFT | TA_BASELINE, TA_RIGHT | TA_UPDATECP,
                                  TA_CENTER | TA_UPDATECP};
    static const char *const texts[] = {"W", "This 13.9 point font", "fij WAVE", "\xC0\xE9 5\xB0", ""};
    int x = Coordinate(random, kWidth), y = Coordinate(random, kHeight);
    switch (random() % 6) {
    case 0: {
        int mode = random() % 3 == 0 ? MM_TWIPS : MM_TEXT;
        SetMapMode(dc, mode);
        log << "SetMapMode " << mode << "\n";
        break;
    }
    case 1:
    case 2: {
        LOGFONTA lf{};
        lf.lfHeight = -static_cast<LONG>(6 + random() % 90);
        lf.lfWidth = random() % 4 == 0 ? static_cast<LONG>(random() % 40) : 0;
        lf.lfWeight = random() % 2 ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = random() % 5 == 0;
        lf.lfUnderline = random() % 5 == 0;
        lf.lfStrikeOut = random() % 5 == 0;
        std::strcpy(lf.lfFaceName, faces[random() % 2]);
        HFONT font = CreateFontIndirectA(&lf);
        HGDIOBJ old = SelectObject(dc, font);
        UINT align = aligns[random() % (sizeof aligns / sizeof *aligns)];
        SetTextAlign(dc, align);
        SetBkMode(dc, random() % 3 == 0 ? OPAQUE : TRANSPARENT);
        SetBkColor(dc, RGB(random() % 256, 0, 128));
        SetTextColor(dc, RGB(random() % 256, random() % 256, 0));
        const char *text = texts[random() % (sizeof texts / sizeof *texts)];
        TextOutA(dc, x, y, text, static_cast<int>(std::strlen(text)));
        log << "TextOutA " << lf.lfFaceName << " " << lf.lfHeight << "x" << lf.lfWidth << " u"
            << int(lf.lfUnderline) << " s" << int(lf.lfStrikeOut) << " align " << align << " at " << x << ","
            << y << " \"" << text << "\"\n";
        SelectObject(dc, old);
        DeleteObject(font);
        break;
    }
    case 3: {
        MoveToEx(dc, x, y, nullptr);
        int x1 = random() % 2 ? x + static_cast<int>(random() % 600) - 300 : Coordinate(random, kWidth);
        int y1 = random() % 3 == 0 ? y : Coordinate(random, kHeight);
        int width = static_cast<int>(random() % 6);
        HPEN pen = CreatePen(PS_SOLID, width, RGB(0, random() % 256, 255));
        HGDIOBJ old = SelectObject(dc, pen);
        LineTo(dc, x1, y1);
        log << "LineTo width " << width << " " << x << "," << y << " -> " << x1 << "," << y1 << "\n";
        SelectObject(dc, old);
        DeleteObject(pen);
        break;
    }
    case 4: {
        int w = Coordinate(random, kWidth), h = Coordinate(random, kHeight);
        HBRUSH brush = CreateSolidBrush(RGB(random() % 256, 64, 0));
        HGDIOBJ old = SelectObject(dc, brush);
        DWORD rop = random() % 3 == 0 ? BLACKNESS : PATCOPY;
        PatBlt(dc, x, y, w, h, rop);
        log << "PatBlt " << x << "," << y << " " << w << "x" << h << " rop " << rop << "\n";
        SelectObject(dc, old);
        DeleteObject(brush);
        break;
    }
    case 5: {
        SetGraphicsMode(dc, GM_ADVANCED);
        XFORM scale{static_cast<FLOAT>(1 + random() % 4), 0, 0, static_cast<FLOAT>(1 + random() % 4), 0, 0};
        SetWorldTransform(dc, &scale);
        log << "SetWorldTransform " << scale.eM11 << "," << scale.eM22 << "\n";
        break;
    }
    }
}

// A random clip for a paint: the whole client area, or one to three boxes.
std::vector<DeviceBox> RandomClip(std::mt19937 &random) {
    if (random() % 3 == 0) return kWhole;
    std::vector<DeviceBox> clip;
    for (int n = 1 + random() % 3; n > 0; --n) {
        long left = random() % kWidth, top = random() % kHeight;
        clip.push_back(DeviceBox{left, top, left + 1 + long(random() % 300), top + 1 + long(random() % 200)});
    }
    return clip;
}

TEST(DrawingRecord, RandomSequencesLeaveNothingAWholeFillMisses) {
    for (auto &target : BothTargets()) {
        std::mt19937 random(20261222);
        FillWhole(*target, RGB(255, 255, 255));
        for (int round = 0; round < 60; ++round) {
            std::ostringstream log;
            for (int paint = 0; paint < 3; ++paint) {
                HDC dc = target->Begin(RandomClip(random));
                for (int call = 0; call < 12; ++call) RandomDrawing(random, dc, log);
                target->End(dc);
            }
            // The same colour skips what is known to hold it; another repaints all.
            COLORREF refill = round % 5 == 4 ? RGB(10, 20, 30) : RGB(255, 255, 255);
            FillWhole(*target, refill);
            ASSERT_EQ(CountNot(target->Bitmap(), win32::SolidPixel(refill)), 0)
                << target->Name() << ", round " << round << ":\n"
                << log.str();
            if (refill != RGB(255, 255, 255)) FillWhole(*target, RGB(255, 255, 255));
        }
    }
}

// Each once left ink a refill did not reach.
TEST(DrawingRecord, CasesThatOnceLeftInkBehind) {
    for (auto &target : BothTargets()) {
        SCOPED_TRACE(target->Name());
        // The right-aligned line's width is a hair over whole (73.000000000000014):
        // its ink was placed by truncating, its box by rounding.
        FillWhole(*target, RGB(255, 255, 255));
        HDC dc = target->Begin(kWhole);
        HFONT font = MakeFont("Arial", -77);
        HGDIOBJ old = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextAlign(dc, TA_RIGHT | TA_TOP);
        TextOutA(dc, 172, 213, "W", 1);
        SelectObject(dc, old);
        DeleteObject(font);
        target->End(dc);
        FillWhole(*target, RGB(255, 255, 255));
        EXPECT_EQ(CountNot(target->Bitmap(), 0xFFFFFF), 0) << "TA_RIGHT \"W\"";

        // A line far to the right wrapped round cairo's fixed point into the
        // bitmap, outside the box recorded for it.
        dc = target->Begin(kWhole);
        MoveToEx(dc, 16777226, 50, nullptr);
        LineTo(dc, 16777526, 50);
        target->End(dc);
        EXPECT_EQ(CountNot(target->Bitmap(), 0xFFFFFF), 0) << "a line wholly outside inks nothing";
        FillWhole(*target, RGB(255, 255, 255));
        EXPECT_EQ(CountNot(target->Bitmap(), 0xFFFFFF), 0) << "far line";
    }
}

// Lines from far outside ink exactly the part over the bitmap.
TEST(DrawingRecord, LinesFromFarOutsideInkTheirVisiblePart) {
    struct Case {
        int x0, y0, x1, y1, width;
        int inked;  // pixels not white afterwards
    };
    const Case cases[] = {
        {-16777216, 50, 16777216, 50, 0, kWidth},     // along a row, right across
        {100, -16777216, 100, 16777216, 0, kHeight},  // down a column
        {-16777216, 50, 16777216, 50, 3, 3 * kWidth},
        {16777226, 50, 16777526, 50, 3, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1 << " w" << c.width);
        WindowTarget target;
        FillWhole(target, RGB(255, 255, 255));
        HDC dc = target.Begin(kWhole);
        HPEN pen = CreatePen(PS_SOLID, c.width, RGB(0, 0, 0));
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, c.x0, c.y0, nullptr);
        LineTo(dc, c.x1, c.y1);
        SelectObject(dc, old);
        DeleteObject(pen);
        target.End(dc);
        EXPECT_EQ(CountNot(target.Bitmap(), 0xFFFFFF), c.inked);
    }
}

// The segment kept where it crosses the device grown by the margin.
TEST(LineClip, KeepsThePartOverTheDeviceAndItsMargin) {
    struct Case {
        double x0, y0, x1, y1;
        bool kept;
        double cx0, cy0, cx1, cy1;  // what is kept
    };
    const win32::DeviceBox area{0, 0, 640, 480};
    const Case cases[] = {
        {10, 20, 30, 40, true, 10, 20, 30, 40},                   // inside: unchanged
        {-1e8, 50, 1e8, 50, true, -2, 50, 642, 50},               // across, both ends cut
        {1e8, 50, -1e8, 50, true, 642, 50, -2, 50},               // the same backwards
        {100, -1e9, 100, 1e9, true, 100, -2, 100, 482},           // down a column
        {-100, -100, 100, 100, true, -2, -2, 100, 100},           // a diagonal from outside
        {16777226, 50, 16777526, 50, false, 0, 0, 0, 0},          // wholly to the right
        {-50, -10, 700, -10, false, 0, 0, 0, 0},                  // parallel, above
        {-50, -2, 700, -2, true, -2, -2, 642, -2},                // on the margin's edge
        {-1e9, -1e9 + 10, 1e9, 1e9 + 10, true, -2, 8, 472, 482},  // far diagonal, cut at the bottom
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1);
        double x0 = c.x0, y0 = c.y0, x1 = c.x1, y1 = c.y1;
        ASSERT_EQ(win32::ClipSegment(area, 2, &x0, &y0, &x1, &y1), c.kept);
        if (!c.kept) continue;
        EXPECT_NEAR(x0, c.cx0, 1e-6);
        EXPECT_NEAR(y0, c.cy0, 1e-6);
        EXPECT_NEAR(x1, c.cx1, 1e-6);
        EXPECT_NEAR(y1, c.cy1, 1e-6);
    }
}

// A paint context changes nothing outside its clip, whatever it draws.
TEST(PaintClip, NothingOutsideTheClipChanges) {
    WindowTarget target;
    FillWhole(target, RGB(255, 255, 255));
    const std::vector<DeviceBox> clip{DeviceBox{100, 100, 200, 150}, DeviceBox{300, 0, 310, kHeight}};
    HDC dc = target.Begin(clip);
    HFONT font = MakeFont("Times New Roman", -96, FW_BOLD);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(200, 0, 0));
    TextOutA(dc, 0, 60, "Thy fiji WAVE", 13);
    SelectObject(dc, old);
    DeleteObject(font);
    PatBlt(dc, 0, 0, kWidth, kHeight, BLACKNESS);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, kWidth, kHeight);
    target.End(dc);
    BitmapObject &b = target.Bitmap();
    cairo_surface_flush(b.surface);
    int outside = 0, inside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            bool in = (x >= 100 && x < 200 && y >= 100 && y < 150) || (x >= 300 && x < 310);
            uint32_t p = reinterpret_cast<const uint32_t *>(b.bits + y * b.stride)[x] & 0xFFFFFF;
            (in ? inside : outside) += p != 0xFFFFFF;
        }
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(inside, 100 * 50 + 10 * kHeight);  // the black fill covered all of it
}

}  // namespace
