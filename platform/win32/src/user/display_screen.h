// The real screen, from GDK, as the layer's screen once a display is open.
#pragma once
#include "device.h"

namespace win32 {

// The monitor as one device in its own pixels, as a program aware of the
// monitor's resolution sees it: its device pixels, its logical resolution
// (the desktop's font DPI setting, 96 when there is none, times the scale
// factor) and its physical size in millimetres; false without a display or
// a monitor.
bool DisplayScreenInfo(DeviceInfo *info);

// Device pixels per GTK pixel on the display's monitor (GDK_SCALE, or the
// desktop's scale factor); 1 without a display.
int DisplayScale();

// Makes DisplayScreenInfo the screen that paint contexts, screen-compatible
// memory contexts and the "DISPLAY" driver report. Called where the layer
// opens or first uses the display.
void UseDisplayScreen();

// Logical DPI from GTK's Xft setting (1024 x dots per inch, or -1 unset).
int DpiFromXftSetting(int xftDpi);

}  // namespace win32
