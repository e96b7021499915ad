// Window handles on the root window's _ZVEXT_WINDOW_HANDLES property, each
// checked against the _ZVEXT_HANDLE its window carries.
#include "windowhandles.h"

#include <unordered_map>

#include "x11display.h"

namespace zv::windows {
namespace {

constexpr const char *kTableProperty = "_ZVEXT_WINDOW_HANDLES";
// 0x7FFF - 0x0100 + 1 gives 32,512 places: place 0 is handle 0x0100 and place 32,511 is 0x7FFF.
constexpr size_t kCapacity = kLastHandle - kFirstHandle + 1;

HWND HandleAt(size_t place) { return static_cast<HWND>(kFirstHandle + place); }

// The handle each window carries (0 for none), asked all at once.
std::vector<HWND> CarriedHandles(const std::vector<xcb_window_t> &windows) {
    xcb_atom_t mark = x11::Atom(kHandleProperty);
    std::vector<xcb_get_property_cookie_t> cookies;
    cookies.reserve(windows.size());
    // All requests go out before the first answer is awaited, and the answers are taken in the
    // same order, so cookies[k] belongs to windows[k].
    for (xcb_window_t w : windows) cookies.push_back(x11::AskProperty(w, mark, 1));
    std::vector<HWND> carried(windows.size(), 0);
    for (size_t k = 0; k < windows.size(); ++k) {
        x11::Property p;
        if (!x11::TakeProperty(cookies[k], p)) continue;
        std::vector<uint32_t> items = p.Items();
        // Clients can write any value into a property, so the range is checked here; HandlesOf
        // relies on it when it subtracts kFirstHandle to index the table.
        if (p.type == XCB_ATOM_CARDINAL && items.size() == 1 && items[0] >= kFirstHandle &&
            items[0] <= kLastHandle)
            carried[k] = static_cast<HWND>(items[0]);
    }
    return carried;
}

}  // namespace

std::vector<HWND> HandlesOf(const std::vector<xcb_window_t> &windows) {
    std::vector<HWND> handles(windows.size(), 0);
    xcb_connection_t *c = x11::Current();
    if (!c) return handles;
    xcb_window_t root = x11::Root();
    xcb_atom_t tableAtom = x11::Atom(kTableProperty), mark = x11::Atom(kHandleProperty);
    if (tableAtom == XCB_ATOM_NONE || mark == XCB_ATOM_NONE) return handles;

    // The grab covers the reading of table and marks as well as the writing, or two processes
    // could append at the same place. Both early returns come before it, so neither leaves the
    // server grabbed.
    xcb_grab_server(c);
    x11::Property tableProperty;
    std::vector<uint32_t> table;
    if (x11::TakeProperty(x11::AskProperty(root, tableAtom), tableProperty)) table = tableProperty.Items();
    if (table.size() > kCapacity) table.resize(kCapacity);
    std::vector<HWND> carried = CarriedHandles(windows);

    // The places whose windows no longer carry their handle, found only once
    // the table is full.
    std::vector<size_t> stale;
    bool staleKnown = false;
    size_t nextStale = 0;
    std::unordered_map<xcb_window_t, HWND> given;
    bool changed = false;
    for (size_t k = 0; k < windows.size(); ++k) {
        xcb_window_t w = windows[k];
        if (w == XCB_WINDOW_NONE) continue;
        if (w == root) {
            handles[k] = kDesktop;
            continue;
        }
        HWND h = carried[k];
        // Table and mark must agree. A mark of 0x0105 means place 5, so the table needs at least 6
        // entries and entry 5 must be this window; otherwise the window gets a new place and its
        // mark is replaced.
        if (h != 0 && table.size() > static_cast<size_t>(h - kFirstHandle) && table[h - kFirstHandle] == w) {
            handles[k] = h;
            continue;
        }
        // The marks were read before the loop, so a window listed twice still looks unmarked the
        // second time; this gives it the same handle again.
        if (auto it = given.find(w); it != given.end()) {
            handles[k] = it->second;
            continue;
        }
        size_t place;
        if (table.size() < kCapacity) {
            place = table.size();
            table.push_back(w);
        } else {
            // The server handles one connection's requests in order, so marks set earlier in this
            // loop are already seen here and their places do not count as stale.
            if (!staleKnown) {
                std::vector<xcb_window_t> listed(table.begin(), table.end());
                std::vector<HWND> marks = CarriedHandles(listed);
                for (size_t i = 0; i < table.size(); ++i)
                    if (marks[i] != HandleAt(i)) stale.push_back(i);
                staleKnown = true;
            }
            // The handle stays 0, but the loop goes on: later windows may be the root or already
            // hold a handle.
            if (nextStale == stale.size()) continue;
            place = stale[nextStale++];
            table[place] = w;
        }
        uint32_t value = HandleAt(place);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, mark, XCB_ATOM_CARDINAL, 32, 1, &value);
        handles[k] = HandleAt(place);
        given.emplace(w, handles[k]);
        changed = true;
    }
    if (changed)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, tableAtom, XCB_ATOM_WINDOW, 32,
                            static_cast<uint32_t>(table.size()), table.data());
    // xcb only queues this request; the round trip in Sync sends it, and until then other clients
    // stay blocked.
    xcb_ungrab_server(c);
    // The marks of windows that went away meanwhile fail harmlessly.
    if (!x11::Sync()) return std::vector<HWND>(windows.size(), 0);
    return handles;
}

HWND HandleOf(xcb_window_t window) { return HandlesOf({window})[0]; }

xcb_window_t WindowOf(HWND handle) {
    xcb_connection_t *c = x11::Current();
    if (!c) return XCB_WINDOW_NONE;
    // Answered before the range check, since 0x0010 lies below kFirstHandle.
    if (handle == kDesktop) return x11::Root();
    if (handle < kFirstHandle || handle > kLastHandle) return XCB_WINDOW_NONE;
    x11::Property entry;
    xcb_atom_t tableAtom = x11::Atom(kTableProperty);
    if (tableAtom == XCB_ATOM_NONE) return XCB_WINDOW_NONE;
    // The offset counts 32-bit items, so handle 0x0105 fetches only item 5; a place past the end
    // yields no item and so None.
    xcb_get_property_cookie_t cookie =
        xcb_get_property(c, 0, x11::Root(), tableAtom, XCB_ATOM_WINDOW, handle - kFirstHandle, 1);
    if (!x11::TakeProperty(cookie, entry) || entry.Items().size() != 1) return XCB_WINDOW_NONE;
    xcb_window_t w = entry.Items()[0];
    return CarriedHandles({w})[0] == handle ? w : xcb_window_t{XCB_WINDOW_NONE};
}

}  // namespace zv::windows
