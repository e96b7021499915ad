// The display's window manager: its selection, its check window, its list
// of clients and its frames.
#include "windowmanager.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "x11display.h"

namespace zv::manager {

uint32_t ClientOf(xcb_window_t window) { return window & ~xcb_get_setup(x11::Current())->resource_id_mask; }

xcb_window_t CheckWindow() {
    x11::Property p;
    if (!x11::ReadProperty(x11::Root(), "_NET_SUPPORTING_WM_CHECK", p) || p.Items().size() != 1)
        return XCB_WINDOW_NONE;
    xcb_window_t check = p.Items()[0];
    x11::Property self;
    if (!x11::ReadProperty(check, "_NET_SUPPORTING_WM_CHECK", self) || self.Items().size() != 1 ||
        self.Items()[0] != check)
        return XCB_WINDOW_NONE;
    return check;
}

namespace {

uint32_t SelectionClient(const char *prefix = "WM_S") {
    xcb_connection_t *c = x11::Current();
    std::string name = prefix + std::to_string(x11::ScreenNumber());
    xcb_atom_t selection = x11::Atom(name.c_str());
    if (selection == XCB_ATOM_NONE) return kNoClient;
    xcb_get_selection_owner_reply_t *reply =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    xcb_window_t owner = reply ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
    std::free(reply);
    return owner == XCB_WINDOW_NONE ? kNoClient : ClientOf(owner);
}

bool RootRedirected() {
    xcb_connection_t *c = x11::Current();
    xcb_get_window_attributes_reply_t *a =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, x11::Root()), nullptr);
    bool redirected = a && (a->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
    std::free(a);
    return redirected;
}

}  // namespace

uint32_t Client() {
    if (!x11::Current()) return kNoClient;
    uint32_t owner = SelectionClient();
    if (owner != kNoClient) return owner;
    xcb_window_t check = CheckWindow();
    return check == XCB_WINDOW_NONE ? kNoClient : ClientOf(check);
}

bool Compositing() { return x11::Current() && SelectionClient("_NET_WM_CM_S") != kNoClient; }

bool Present() { return x11::Current() && (Client() != kNoClient || RootRedirected()); }

bool Holds(xcb_window_t window) {
    xcb_connection_t *c = x11::Current();
    if (!c) return false;
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    bool framed = tree && tree->parent != tree->root && ClientOf(tree->parent) != ClientOf(window);
    std::free(tree);
    if (framed) return true;
    if (!Present()) return false;
    x11::Property listed;
    if (!x11::ReadProperty(x11::Root(), "_NET_CLIENT_LIST", listed)) return false;
    std::vector<uint32_t> items = listed.Items();
    return std::find(items.begin(), items.end(), window) != items.end();
}

}  // namespace zv::manager
