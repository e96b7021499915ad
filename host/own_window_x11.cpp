// The host's window on Linux: a plain X window, named to the library
// through the Win16 layer's handle of its XID.
#include "own_window.h"

#include <windows.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "win16/window.h"

namespace zvhost {

namespace {
Display *display = nullptr;
}

uint16_t OpenOwnWindow(const std::string &title) {
    display = XOpenDisplay(nullptr);
    if (!display) return 0;
    int screen = DefaultScreen(display);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 60, 60, 320, 100, 1,
                                        BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, title.c_str());
    XMapWindow(display, window);
    XSync(display, False);
    return ZvWindowFromXid(window);
}

void PumpOwnWindow() {
    while (display && XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
    }
}

}  // namespace zvhost
