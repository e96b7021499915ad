// The host's window on Linux: a plain X window on an xcb connection of the
// host's own (a lost display ends the pumping, never the host), named to the
// library through the Win16 layer's handle of its XID.
#include "own_window.h"

#include <windows.h>

#include <xcb/xcb.h>

#include <cstdlib>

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
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return ZvWindowFromXid(window);
}

void PumpOwnWindow() {
    if (!connection) return;
    while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) std::free(event);
}

}  // namespace zvhost
