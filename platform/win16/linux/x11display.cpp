// The X connection and the error handling every X room of the layer shares.
#include "x11display.h"

#include <X11/Xatom.h>

#include <cstdlib>

namespace zv::x11 {
namespace {

bool trapped = false;
bool failed = false;

int RecordError(Display *, XErrorEvent *) {
    failed = true;
    return 0;
}

}  // namespace

Display *Connection() {
    static bool tried = false;
    static Display *display = nullptr;
    // A process that starts without DISPLAY never gets one later.
    if (!tried) {
        tried = true;
        const char *name = std::getenv("DISPLAY");
        if (name && *name) display = XOpenDisplay(name);
    }
    return display;
}

ErrorTrap::ErrorTrap(Display *display) : display_(display), previous_(nullptr) {
    XSync(display_, False);
    failed = false;
    trapped = true;
    previous_ = XSetErrorHandler(RecordError);
}

ErrorTrap::~ErrorTrap() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
    trapped = false;
}

bool ErrorTrap::Failed() {
    XSync(display_, False);
    return failed;
}

bool Exists(Display *display, Window window) {
    if (window == None) return false;
    ErrorTrap trap(display);
    XWindowAttributes attributes;
    Status ok = XGetWindowAttributes(display, window, &attributes);
    return ok != 0 && !trap.Failed();
}

std::vector<unsigned long> CardinalProperty(Display *display, Window window, const char *name, Atom type) {
    std::vector<unsigned long> items;
    Atom property = XInternAtom(display, name, False);
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    ErrorTrap trap(display);
    if (XGetWindowProperty(display, window, property, 0, 0x7FFFFFFF, False, type, &actualType, &format,
                           &count, &after, &data) == Success &&
        data && format == 32 && actualType == type) {
        // Xlib hands 32-bit items as longs.
        const unsigned long *values = reinterpret_cast<const unsigned long *>(data);
        items.assign(values, values + count);
    }
    if (data) XFree(data);
    if (trap.Failed()) items.clear();
    return items;
}

bool TextProperty(Display *display, Window window, const char *name, std::string &out) {
    Atom property = XInternAtom(display, name, False);
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    ErrorTrap trap(display);
    bool ok = XGetWindowProperty(display, window, property, 0, 0x7FFFFFFF, False, AnyPropertyType,
                                 &actualType, &format, &count, &after, &data) == Success &&
              data && format == 8;
    if (ok) out.assign(reinterpret_cast<const char *>(data), count);
    if (data) XFree(data);
    return ok && !trap.Failed();
}

}  // namespace zv::x11
