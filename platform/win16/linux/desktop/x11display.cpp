// The layer's xcb connection, its atoms and property reads.
#include "x11display.h"

#include <cstdlib>
#include <cstring>
#include <map>

namespace zv::x11 {
namespace {

xcb_connection_t *connection = nullptr;
xcb_window_t root = XCB_WINDOW_NONE;
std::map<std::string, xcb_atom_t> atoms;

// A broken connection is forgotten, not freed: a caller in the middle of an
// operation may still hold it, and xcb answers every request on it with a
// failure. One small leak a lost server.
void Drop() {
    connection = nullptr;
    root = XCB_WINDOW_NONE;
    atoms.clear();
}

// Errors of requests whose answers nobody waits for arrive as events; the
// layer selects no events, so everything queued can go.
void DrainQueue() {
    while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) std::free(event);
}

// A process that starts without DISPLAY never gets one later.
const std::string &DisplayName() {
    static const std::string name = [] {
        const char *d = std::getenv("DISPLAY");
        return std::string(d ? d : "");
    }();
    return name;
}

}  // namespace

bool DisplayNamed() { return !DisplayName().empty(); }

xcb_connection_t *Connection() {
    const std::string &name = DisplayName();
    if (name.empty()) return nullptr;
    if (connection && xcb_connection_has_error(connection)) Drop();
    if (!connection) {
        int screenNumber = 0;
        connection = xcb_connect(name.c_str(), &screenNumber);
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            Drop();
            return nullptr;
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
        if (!it.rem) {
            Drop();
            return nullptr;
        }
        root = it.data->root;
    }
    DrainQueue();
    return connection;
}

xcb_connection_t *Current() { return connection; }

xcb_window_t Root() { return connection ? root : xcb_window_t{XCB_WINDOW_NONE}; }

xcb_atom_t Atom(const char *name) {
    if (!connection) return XCB_ATOM_NONE;
    auto it = atoms.find(name);
    if (it != atoms.end()) return it->second;
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    if (!reply) return XCB_ATOM_NONE;
    xcb_atom_t atom = reply->atom;
    std::free(reply);
    atoms.emplace(name, atom);
    return atom;
}

std::vector<uint32_t> Property::Items() const {
    std::vector<uint32_t> items;
    if (format != 32) return items;
    items.resize(bytes.size() / 4);
    if (!items.empty()) std::memcpy(items.data(), bytes.data(), items.size() * 4);
    return items;
}

xcb_get_property_cookie_t AskProperty(xcb_window_t window, xcb_atom_t name, uint32_t maxItems) {
    return xcb_get_property(connection, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, maxItems);
}

bool TakeProperty(xcb_get_property_cookie_t cookie, Property &out) {
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (!reply) return false;
    bool present = reply->type != XCB_ATOM_NONE;
    if (present) {
        out.type = reply->type;
        out.format = reply->format;
        const uint8_t *data = static_cast<const uint8_t *>(xcb_get_property_value(reply));
        int length = xcb_get_property_value_length(reply);
        out.bytes.assign(data, data + (length > 0 ? length : 0));
    }
    std::free(reply);
    return present;
}

bool ReadProperty(xcb_window_t window, const char *name, Property &out) {
    if (!connection) return false;
    xcb_atom_t atom = Atom(name);
    return atom != XCB_ATOM_NONE && TakeProperty(AskProperty(window, atom), out);
}

bool Exists(xcb_window_t window) {
    if (!connection || window == XCB_WINDOW_NONE) return false;
    xcb_get_window_attributes_reply_t *reply =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    std::free(reply);
    return reply != nullptr;
}

bool Sync() {
    if (!connection) return false;
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return !xcb_connection_has_error(connection);
}

}  // namespace zv::x11
