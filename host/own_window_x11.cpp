// The host's window on Linux: a plain X window on an xcb connection of the
// host's own (a lost display ends the pumping, never the host), named to the
// library through the Win16 layer's handle of its XID. A server that does
// not answer (grabbed, stopped) costs the host the library's deadline for a
// call, ZVEXT_DISPLAY_DEADLINE_MS (2 s by default), and the host then runs
// without a window of its own.
#include "own_window.h"

#include <windows.h>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "win16/window.h"

namespace zvhost {

namespace {

using Clock = std::chrono::steady_clock;

xcb_connection_t *connection = nullptr;

// The deadline, read as the library reads it: a whole number of
// milliseconds from 1 to a day; anything else leaves the 2 s.
std::chrono::milliseconds Deadline() {
    constexpr long long kDay = 24LL * 3600 * 1000;
    const char *text = std::getenv("ZVEXT_DISPLAY_DEADLINE_MS");
    char *end = nullptr;
    long long ms = text && *text ? std::strtoll(text, &end, 10) : 0;
    if (!text || !*text || *end || ms < 1) return std::chrono::milliseconds(2000);
    return std::chrono::milliseconds(ms < kDay ? ms : kDay);
}

// xcb_connect waits for the server's answer without a deadline, so it runs
// on a thread of its own; a connection that comes too late is closed there.
struct Attempt {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false, abandoned = false;
    xcb_connection_t *connection = nullptr;
    int screen = 0;
};

xcb_connection_t *Connect(Clock::time_point until, int &screen) {
    auto attempt = std::make_shared<Attempt>();
    std::thread([attempt] {
        int number = 0;
        xcb_connection_t *c = xcb_connect(nullptr, &number);
        std::lock_guard<std::mutex> hold(attempt->mutex);
        if (attempt->abandoned) {
            xcb_disconnect(c);
            return;
        }
        attempt->connection = c;
        attempt->screen = number;
        attempt->finished = true;
        attempt->done.notify_all();
    }).detach();
    std::unique_lock<std::mutex> hold(attempt->mutex);
    if (!attempt->done.wait_until(hold, until, [&] { return attempt->finished; })) {
        attempt->abandoned = true;
        return nullptr;
    }
    screen = attempt->screen;
    return attempt->connection;
}

// The reply to a request, waited for until the time given and no longer:
// null when it does not come by then (a server grabbed meanwhile).
void *ReplyBy(unsigned int sequence, Clock::time_point until) {
    while (Clock::now() < until && !xcb_connection_has_error(connection)) {
        void *reply = nullptr;
        xcb_generic_error_t *error = nullptr;
        if (xcb_poll_for_reply(connection, sequence, &reply, &error)) {
            std::free(error);
            return reply;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return nullptr;
}

// True when the root's list of a window manager's clients names the window,
// or there is no such list; false also when the server does not answer by
// the time given.
bool Listed(xcb_window_t root, xcb_window_t window, Clock::time_point until) {
    const char name[] = "_NET_CLIENT_LIST";
    xcb_flush(connection);
    auto *atom = static_cast<xcb_intern_atom_reply_t *>(
        ReplyBy(xcb_intern_atom(connection, 0, sizeof name - 1, name).sequence, until));
    if (!atom) return false;
    xcb_get_property_cookie_t ask =
        xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1u << 16);
    std::free(atom);
    xcb_flush(connection);
    auto *list = static_cast<xcb_get_property_reply_t *>(ReplyBy(ask.sequence, until));
    if (!list) return false;
    bool listed = list->type == XCB_ATOM_NONE;
    const xcb_window_t *ids = static_cast<const xcb_window_t *>(xcb_get_property_value(list));
    int count = xcb_get_property_value_length(list) / 4;
    for (int i = 0; i < count && !listed; ++i) listed = ids[i] == window;
    std::free(list);
    return listed;
}

}  // namespace

uint16_t OpenOwnWindow(const std::string &title) {
    int screenNumber = 0;
    connection = Connect(Clock::now() + Deadline(), screenNumber);
    if (!connection) return 0;
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        connection = nullptr;
        return 0;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    xcb_screen_t *screen = it.data;
    xcb_window_t window = xcb_generate_id(connection);
    // Its structure events: the map notice below.
    uint32_t values[] = {screen->white_pixel, screen->black_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 60, 60, 320, 100, 1,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(title.size()), title.data());
    xcb_flush(connection);
    // The handle first: the library's call has the deadline, and a server
    // that does not answer it would not carry out the map either.
    uint16_t handle = ZvWindowFromXid(window);
    if (!handle) return 0;
    xcb_map_window(connection, window);
    xcb_flush(connection);
    // Shown as an application's window is before its first call: once mapped,
    // and once a window manager that took it into a frame lists it among its
    // clients, so that the script's first walk finds it (at most a second's
    // wait).
    auto end = Clock::now() + std::chrono::seconds(1);
    bool mapped = false, framed = false;
    while (!mapped && Clock::now() < end && !xcb_connection_has_error(connection)) {
        xcb_generic_event_t *event = xcb_poll_for_event(connection);
        if (!event) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        mapped = (event->response_type & 0x7F) == XCB_MAP_NOTIFY;
        framed = framed || (event->response_type & 0x7F) == XCB_REPARENT_NOTIFY;
        std::free(event);
    }
    while (framed && Clock::now() < end && !Listed(screen->root, window, end))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return handle;
}

void PumpOwnWindow() {
    if (!connection) return;
    while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) std::free(event);
}

}  // namespace zvhost
