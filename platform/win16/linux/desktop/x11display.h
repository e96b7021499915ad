// The layer's own connection to the X display. It is an xcb connection, so a
// server that goes away is reported as a broken connection, never as the end
// of the process: every operation then answers its failure value, and the
// next use opens a new connection when a display is there again. The layer's
// calls come from one thread at a time, as the library's do.
//
// A server that stops answering (grabbed by another client, stopped) must
// not hold a script: each operation runs inside a Call, which gives all its
// requests together one deadline (2 s, ZVEXT_DISPLAY_DEADLINE_MS). Past it
// the connection is shut down under the operation, whose waits then fail at
// once, and the operation answers its failure value; the next operation
// connects again.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zv::x11 {

// One operation's time with the display, from construction to destruction;
// nested Calls are part of the outermost one. Broken connections of earlier
// operations are freed when an outermost Call begins.
class Call {
public:
    Call();
    ~Call();
    Call(const Call &) = delete;
    Call &operator=(const Call &) = delete;
};

// True when the operation's connection is gone or broke (the deadline passed
// among the reasons): what it read may be incomplete, and it answers its
// failure value.
bool Lost();

// The connection, or null without a display (DISPLAY unset or empty when the
// process started) or while the server cannot be reached. A connection found
// broken is dropped first, so this call tries once to open a new one. A
// server that does not finish the connection setup within the operation's
// deadline gives none; the attempt goes on meanwhile, and a later call takes
// its connection once the server answers.
xcb_connection_t *Connection();

// The connection the latest Connection() handed out, without trying again:
// for the steps of one operation, which begins with Connection(). Null when
// that found none.
xcb_connection_t *Current();

// True when the process started with a display named (DISPLAY set), whether
// or not the server can be reached now.
bool DisplayNamed();

// The root window of the connection's screen (None without a connection),
// and the screen's number.
xcb_window_t Root();
int ScreenNumber();

// The atom of a name, interned once per connection; XCB_ATOM_NONE when the
// request fails.
xcb_atom_t Atom(const char *name);

// A property as the server holds it.
struct Property {
    xcb_atom_t type = XCB_ATOM_NONE;
    uint8_t format = 0;
    std::vector<uint8_t> bytes;
    // The 32-bit items of a format-32 property; empty for any other format.
    std::vector<uint32_t> Items() const;
};

// Asks for up to maxItems 32-bit units of a property without waiting for the
// answer, so that many requests share one round trip.
xcb_get_property_cookie_t AskProperty(xcb_window_t window, xcb_atom_t name, uint32_t maxItems = 1u << 20);
// The answer to AskProperty: false when the window has no such property or
// the request failed (a window that is gone among the reasons).
bool TakeProperty(xcb_get_property_cookie_t cookie, Property &out);

// One property, asked and awaited.
bool ReadProperty(xcb_window_t window, const char *name, Property &out);

// True when the window exists (one round trip).
bool Exists(xcb_window_t window);

// Waits until the server has handled every request sent; false when the
// connection is broken.
bool Sync();

}  // namespace zv::x11
