/*
 * Reads the monitor from GDK and turns it into the DeviceInfo that the rest of the layer draws by.
 * GDK measures in its own pixels, so size and logical resolution are both multiplied by the scale
 * factor. UseDisplayScreen installs the query as a callback, so the values are read anew when it
 * is called.
 */
#include "display_screen.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "screen.h"

namespace win32 {

int DpiFromXftSetting(int xftDpi) {
    if (xftDpi <= 0) return 96;
    // Rounds to the nearest whole number: 98304 gives 96, and 98816, which is 96.5 x 1024, gives
    // 97.
    return (xftDpi + 512) / 1024;
}

namespace {

GdkMonitor *ScreenMonitor() {
    GdkDisplay *display = gdk_display_get_default();
    if (display == nullptr) return nullptr;
    GdkMonitor *monitor = gdk_display_get_primary_monitor(display);
    // Some displays name no primary monitor; the first one then stands in.
    if (monitor == nullptr && gdk_display_get_n_monitors(display) > 0)
        monitor = gdk_display_get_monitor(display, 0);
    return monitor;
}

}  // namespace

int DisplayScale() {
    GdkMonitor *monitor = ScreenMonitor();
    return monitor ? std::max(1, gdk_monitor_get_scale_factor(monitor)) : 1;
}

bool DisplayScreenInfo(DeviceInfo *out) {
    GdkMonitor *monitor = ScreenMonitor();
    if (monitor == nullptr) return false;

    DeviceInfo info{};
    info.kind = DeviceKind::Display;
    GdkRectangle geometry;
    gdk_monitor_get_geometry(monitor, &geometry);
    int scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
    info.width = geometry.width * scale;
    info.height = geometry.height * scale;

    int xftDpi = -1;
    GtkSettings *settings = gtk_settings_get_default();
    if (settings != nullptr) g_object_get(settings, "gtk-xft-dpi", &xftDpi, nullptr);
    // The desktop's setting is in GTK pixels; the device has `scale` times as many.
    info.logPixelsX = info.logPixelsY = DpiFromXftSetting(xftDpi) * scale;

    int mmX = gdk_monitor_get_width_mm(monitor), mmY = gdk_monitor_get_height_mm(monitor);
    // A monitor that does not know its size is taken to be at 96 pixels per inch.
    info.sizeMmX = mmX > 0 ? mmX : (int)(info.width * 25.4 / 96 + 0.5);
    // Example: 1080 pixels give 1080 x 25.4 / 96 = 285.75, rounded to 286 mm.
    info.sizeMmY = mmY > 0 ? mmY : (int)(info.height * 25.4 / 96 + 0.5);
    *out = info;
    return true;
}

void UseDisplayScreen() { SetScreenSource(DisplayScreenInfo); }

}  // namespace win32
