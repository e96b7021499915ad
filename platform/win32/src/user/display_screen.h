// The real screen, from GDK, as the layer's screen once a display is open.
#pragma once
#include "device.h"

namespace win32 {

// The monitor's pixels, its logical resolution (the desktop's font DPI
// setting, 96 when there is none) and its physical size in millimetres;
// false without a display or a monitor.
bool DisplayScreenInfo(DeviceInfo *info);

// Makes DisplayScreenInfo the screen that paint contexts, screen-compatible
// memory contexts and the "DISPLAY" driver report. Called where the layer
// opens or first uses the display.
void UseDisplayScreen();

// Logical DPI from GTK's Xft setting (1024 x dots per inch, or -1 unset).
int DpiFromXftSetting(int xftDpi);

}  // namespace win32
