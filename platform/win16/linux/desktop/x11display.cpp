// The X connection and the error handling every X room of the layer shares.
#include "x11display.h"

#include <X11/Xatom.h>

#include <cstdlib>
#include <functional>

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

namespace {

// A whole property's items as the server holds them, of the type asked for
// (AnyPropertyType for any) and of the item size given; false when the window
// has no such property or the request failed.
bool ReadProperty(Display *display, Window window, const char *name, Atom type, int itemBits,
                  const std::function<void(const unsigned char *data, unsigned long count)> &take) {
    Atom property = XInternAtom(display, name, False);
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    ErrorTrap trap(display);
    bool ok = XGetWindowProperty(display, window, property, 0, 0x7FFFFFFF, False, type, &actualType, &format,
                                 &count, &after, &data) == Success &&
              data && format == itemBits && (type == AnyPropertyType || actualType == type);
    if (ok) take(data, count);
    if (data) XFree(data);
    return ok && !trap.Failed();
}

}  // namespace

std::vector<unsigned long> CardinalProperty(Display *display, Window window, const char *name, Atom type) {
    std::vector<unsigned long> items;
    bool ok =
        ReadProperty(display, window, name, type, 32, [&](const unsigned char *data, unsigned long count) {
            // Xlib hands 32-bit items as longs.
            const unsigned long *values = reinterpret_cast<const unsigned long *>(data);
            items.assign(values, values + count);
        });
    if (!ok) items.clear();
    return items;
}

bool TextProperty(Display *display, Window window, const char *name, std::string &out) {
    return ReadProperty(display, window, name, AnyPropertyType, 8,
                        [&](const unsigned char *data, unsigned long count) {
                            out.assign(reinterpret_cast<const char *>(data), count);
                        });
}

}  // namespace zv::x11
