// The layer's own connection to the X display, opened on first use and kept
// for the life of the process; none when DISPLAY names no display.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace zv::x11 {

// The connection, or null without a display. The layer's calls come from
// one thread at a time, as the library's do.
Display *Connection();

// Runs Xlib requests with X errors caught instead of ending the process;
// Failed() tells whether any request since the start failed.
class ErrorTrap {
public:
    explicit ErrorTrap(Display *display);
    ~ErrorTrap();
    bool Failed();

private:
    Display *display_;
    int (*previous_)(Display *, XErrorEvent *);
};

// True when the window exists.
bool Exists(Display *display, Window window);

// A property of 32-bit items (CARDINAL, WINDOW, ...), empty when absent.
std::vector<unsigned long> CardinalProperty(Display *display, Window window, const char *name, Atom type);

// A text property as its bytes; nothing when absent.
bool TextProperty(Display *display, Window window, const char *name, std::string &out);

}  // namespace zv::x11
