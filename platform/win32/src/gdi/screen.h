// The screen as a device: what a window's paint context and a memory context
// compatible with the screen (CreateCompatibleDC(NULL)) report.
#pragma once
#include "device.h"

namespace win32 {

// Without a display, one screen stands in: 1024 x 768 pixels at 96 pixels
// per inch, 271 x 203 mm.
constexpr DeviceInfo kStandInScreen = {DeviceKind::Display, 1024, 768, 96, 96, 271, 203};

// Fills in the real screen; false when there is none to ask.
using ScreenSource = bool (*)(DeviceInfo *info);

// The drawing layer knows no display of its own: the window layer names
// where the screen's figures come from once it has one (null: the stand-in).
void SetScreenSource(ScreenSource source);

// The screen as the source reports it now, else the stand-in.
DeviceInfo GetScreenDeviceInfo();

}  // namespace win32
