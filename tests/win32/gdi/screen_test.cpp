// The screen a memory context compatible with the screen takes: the one the
// window layer reports, else the one stand-in.
#include <gtest/gtest.h>

#include <windows.h>

#include "screen.h"

namespace {

struct Caps {
    int width, height, dpiX, dpiY, mmX, mmY;
};

Caps ScreenCompatibleCaps() {
    HDC dc = CreateCompatibleDC(NULL);
    EXPECT_NE(dc, nullptr);
    Caps c{GetDeviceCaps(dc, HORZRES),    GetDeviceCaps(dc, VERTRES),  GetDeviceCaps(dc, LOGPIXELSX),
           GetDeviceCaps(dc, LOGPIXELSY), GetDeviceCaps(dc, HORZSIZE), GetDeviceCaps(dc, VERTSIZE)};
    DeleteDC(dc);
    return c;
}

void ExpectCaps(const Caps &c, const win32::DeviceInfo &d) {
    EXPECT_EQ(c.width, d.width);
    EXPECT_EQ(c.height, d.height);
    EXPECT_EQ(c.dpiX, d.logPixelsX);
    EXPECT_EQ(c.dpiY, d.logPixelsY);
    EXPECT_EQ(c.mmX, d.sizeMmX);
    EXPECT_EQ(c.mmY, d.sizeMmY);
}

const win32::DeviceInfo kWide = {win32::DeviceKind::Display, 1600, 900, 120, 120, 423, 238};

TEST(Screen, CompatibleContextTakesTheReportedScreen) {
    struct Case {
        const char *name;
        win32::ScreenSource source;
        win32::DeviceInfo expected;
    } cases[] = {
        {"no display", nullptr, win32::kStandInScreen},
        {"a display",
         [](win32::DeviceInfo *info) {
             *info = kWide;
             return true;
         },
         kWide},
        {"a display without a monitor", [](win32::DeviceInfo *) { return false; }, win32::kStandInScreen},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        win32::SetScreenSource(c.source);
        ExpectCaps(ScreenCompatibleCaps(), c.expected);
        win32::DeviceInfo screen = win32::GetScreenDeviceInfo();
        EXPECT_EQ(screen.kind, win32::DeviceKind::Display);
        ExpectCaps(ScreenCompatibleCaps(), screen);
    }
    win32::SetScreenSource(nullptr);
}

TEST(Screen, TheStandInIsA96DpiScreenOfStatedSize) {
    // At 96 dpi, 1024 pixels are 270.9 mm and 768 are 203.2 mm, rounded to 271 and 203.
    ExpectCaps(ScreenCompatibleCaps(), {win32::DeviceKind::Display, 1024, 768, 96, 96, 271, 203});
}

}  // namespace
