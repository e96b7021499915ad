// The host's window on Linux: a plain X window on an xcb connection of the
// host's own (a lost display ends the pumping, never the host), named to the
// library through the Win16 layer's handle of its XID.
#include "own_window.h"

#include <windows.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "win16/window.h"

namespace zvhost {

namespace {
xcb_connection_t *connection = nullptr;
}

uint16_t OpenOwnWindow(const std::string &title) {
    int screenNumber = 0;
    connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        connection = nullptr;
        return 0;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    xcb_screen_t *screen = it.data;
    xcb_window_t window = xcb_generate_id(connection);
    uint32_t values[] = {screen->white_pixel, screen->black_pixel};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 60, 60, 320, 100, 1,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL, values);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(title.size()), title.data());
    xcb_map_window(connection, window);
    xcb_flush(connection);
    // Shown as an application's window is before its first call: once mapped,
    // which a window manager does after it has taken the window in (at most
    // a second's wait).
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    bool mapped = false;
    while (!mapped && std::chrono::steady_clock::now() < end && !xcb_connection_has_error(connection)) {
        xcb_generic_event_t *event = xcb_poll_for_event(connection);
        if (!event) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        mapped = (event->response_type & 0x7F) == XCB_MAP_NOTIFY;
        std::free(event);
    }
    return ZvWindowFromXid(window);
}

void PumpOwnWindow() {
    if (!connection) return;
    while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) std::free(event);
}

}  // namespace zvhost
