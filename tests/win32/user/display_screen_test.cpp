// The screen without a display: the logical resolution from the desktop
// setting, and the stand-in screen that contexts then report.
#include <gtest/gtest.h>

#include <windows.h>

#include "display_screen.h"
#include "screen.h"

namespace {

TEST(Screen, LogicalResolutionFromTheDesktopSetting) {
    struct Case {
        int xft, dpi;
    } cases[] = {{-1, 96},          {0, 96},           {96 * 1024, 96},
                 {120 * 1024, 120}, {144 * 1024, 144}, {97 * 1024 + 600, 98}};
    for (const Case &c : cases) EXPECT_EQ(win32::DpiFromXftSetting(c.xft), c.dpi) << c.xft;
    // Without a display the screen is the documented stand-in.
    win32::DeviceInfo info = win32::GetScreenDeviceInfo();
    EXPECT_EQ(info.logPixelsX, 96);
    EXPECT_GT(info.width, 0);
    win32::DeviceInfo none;
    EXPECT_FALSE(win32::DisplayScreenInfo(&none));
    HDC screenDc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(screenDc, nullptr);
    EXPECT_EQ(GetDeviceCaps(screenDc, HORZRES), win32::kStandInScreen.width);
    EXPECT_EQ(GetDeviceCaps(screenDc, LOGPIXELSY), win32::kStandInScreen.logPixelsY);
    DeleteDC(screenDc);
}

}  // namespace
