// The screen as a device: what a window's paint context reports.
#pragma once
#include "device.h"

namespace win32 {

// The monitor's pixels, its logical resolution (the desktop's font DPI
// setting, 96 when there is none) and its physical size in millimetres.
// Without a display: 1024 x 768 pixels at 96 pixels per inch.
DeviceInfo GetScreenDeviceInfo();

// Logical DPI from GTK's Xft setting (1024 x dots per inch, or -1 unset).
int DpiFromXftSetting(int xftDpi);

}  // namespace win32
