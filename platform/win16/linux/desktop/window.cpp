// IsWindow, SetWindowText, ShowWindow and FindWindow on the X display's
// windows, through the display-wide handle table; a script's 16-bit
// window handle.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "core/cp1252.h"
#include "win16/tasks.h"
#include "toplevel.h"
#include "windowhandles.h"
#include "windowmanager.h"
#include "x11display.h"

using namespace zv;

namespace {

// WM_STATE's states.
constexpr uint32_t kNormalState = 1, kIconicState = 3;
constexpr uint32_t kNoState = 0xFFFFFFFF;
// How long a compositing manager's effect on a window shown lasts, at most.
constexpr int kEffectMs = 250;  // no WM_STATE: no window manager holds the window

uint32_t WmState(xcb_window_t window) {
    x11::Property p;
    if (!x11::ReadProperty(window, "WM_STATE", p) || p.Items().empty()) return kNoState;
    return p.Items()[0];
}

bool IsTopLevel(xcb_window_t window) {
    xcb_connection_t *c = x11::Current();
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    if (!tree) return false;
    bool rootChild = tree->parent == tree->root;
    std::free(tree);
    return rootChild || WmState(window) != kNoState;
}

// What a window manager shows of a window: whether it is mapped, and its
// WM_STATE.
struct Seen {
    bool mapped = false;
    bool viewable = false;  // mapped, and every window it lies in too
    bool atRoot = false;    // a child of the root: no manager's frame holds it
    bool framed = false;    // inside a window of another client: a manager's frame
    bool held = false;      // a live manager holds it (its frame or its list)
    uint32_t state = kNoState;
    // Visible is what the window manager shows: Normal, also on another
    // workspace, which managers unmap, and Iconic; a window a manager
    // holds in its frame (i3 marks the windows of other workspaces
    // Withdrawn, openbox sets no state on a window it puts on another
    // workspace); without a manager's word, mapped. The state counts only
    // while a live manager holds the window: a manager that dies leaves its
    // last word (Normal) on windows nobody shows any more.
    bool Visible() const {
        return mapped || framed || (held && (state == kNormalState || state == kIconicState));
    }
};

Seen Look(xcb_window_t window) {
    xcb_connection_t *c = x11::Current();
    Seen seen;
    xcb_get_window_attributes_reply_t *a =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    seen.mapped = a && a->map_state != XCB_MAP_STATE_UNMAPPED;
    seen.viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    seen.atRoot = tree && tree->parent == tree->root;
    seen.framed = tree && !seen.atRoot && manager::ClientOf(tree->parent) != manager::ClientOf(window);
    std::free(tree);
    seen.state = WmState(window);
    seen.held = seen.framed || (seen.state != kNoState && manager::Holds(window));
    return seen;
}

// The workspace of a window being hidden, kept on the window itself
// (_ZVEXT_DESKTOP), and put back as its _NET_WM_DESKTOP before it is shown
// again, which most managers take as the workspace asked for; a manager that
// puts it on the current one instead (bspwm) is asked to move it back.
constexpr const char *kKeptDesktop = "_ZVEXT_DESKTOP";
constexpr uint32_t kNoDesktop = 0xFFFFFFFF;

uint32_t DesktopOf(xcb_window_t window) {
    x11::Property desktop;
    if (!x11::ReadProperty(window, "_NET_WM_DESKTOP", desktop) || desktop.Items().size() != 1)
        return kNoDesktop;
    return desktop.Items()[0];
}

void KeepDesktop(xcb_window_t window) {
    uint32_t value = DesktopOf(window);
    if (value == kNoDesktop) return;
    xcb_change_property(x11::Current(), XCB_PROP_MODE_REPLACE, window, x11::Atom(kKeptDesktop),
                        XCB_ATOM_CARDINAL, 32, 1, &value);
}

// The workspace kept, put back on the window; kNoDesktop without one.
uint32_t RestoreDesktop(xcb_window_t window) {
    x11::Property kept;
    if (!x11::ReadProperty(window, kKeptDesktop, kept) || kept.Items().size() != 1) return kNoDesktop;
    uint32_t value = kept.Items()[0];
    xcb_connection_t *c = x11::Current();
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, x11::Atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32,
                        1, &value);
    xcb_delete_property(c, window, x11::Atom(kKeptDesktop));
    return value;
}

// The message to the root that asks a window manager to move a window to a
// workspace (source indication 2, a pager's).
void AskDesktop(xcb_window_t window, uint32_t desktop) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = x11::Atom("_NET_WM_DESKTOP");
    message.data.data32[0] = desktop;
    message.data.data32[1] = 2;
    xcb_send_event(x11::Current(), 0, x11::Root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
}

// True when the window is on a workspace other than the current one.
bool OnOtherDesktop(xcb_window_t window) {
    x11::Property own, current;
    if (!x11::ReadProperty(window, "_NET_WM_DESKTOP", own) || own.Items().size() != 1 ||
        !x11::ReadProperty(x11::Root(), "_NET_CURRENT_DESKTOP", current) || current.Items().size() != 1)
        return false;
    return own.Items()[0] != 0xFFFFFFFF && own.Items()[0] != current.Items()[0];
}

// Waits, at most a second, until the window manager has carried out a
// request on a top-level window, as the platform's ShowWindow returns with
// the window in its new state: a window mapped again before its manager has
// seen it withdrawn stays unmapped, and a script's next question would meet
// the old state.
template <typename Reached>
bool AwaitManager(xcb_window_t window, Reached reached,
                  std::chrono::milliseconds limit = std::chrono::milliseconds(1000)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (xcb_connection_has_error(x11::Current())) return false;
        if (reached(Look(window))) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// The message to the root that asks a window manager to iconify a window.
void AskIconic(xcb_window_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = x11::Atom("WM_CHANGE_STATE");
    message.data.data32[0] = kIconicState;
    xcb_send_event(x11::Current(), 0, x11::Root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
}

// The message to the root that asks a window manager to activate a window,
// as a pager does (source indication 2): managers that keep a minimised
// window iconic on a map request (mutter) restore it on this one.
void AskActive(xcb_window_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = x11::Atom("_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 2;
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(x11::Current(), 0, x11::Root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
}

// Unmaps a top-level window and tells the window manager, as a client
// withdraws its own window.
void Withdraw(xcb_window_t window) {
    xcb_connection_t *c = x11::Current();
    xcb_unmap_window(c, window);
    xcb_unmap_notify_event_t notice{};
    notice.response_type = XCB_UNMAP_NOTIFY;
    notice.event = x11::Root();
    notice.window = window;
    notice.from_configure = 0;
    xcb_send_event(c, 0, x11::Root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&notice));
}

// The legacy name: Latin-1 STRING where every character has a Latin-1 form,
// else COMPOUND_TEXT holding the UTF-8 in an extended segment.
void SetLegacyName(xcb_window_t window, const std::string &utf8, const char *ansi) {
    std::string latin1;
    bool fits = true;
    for (const char *p = ansi; *p && fits; ++p) {
        char32_t u = core::cp1252::ToUnicode(static_cast<unsigned char>(*p));
        if (u > 0xFF)
            fits = false;
        else
            latin1 += static_cast<char>(u);
    }
    xcb_atom_t type = XCB_ATOM_STRING;
    std::string value = latin1;
    if (!fits) {
        type = x11::Atom("COMPOUND_TEXT");
        value = "\x1b%G" + utf8 + "\x1b%@";
    }
    xcb_change_property(x11::Current(), XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, type, 8,
                        static_cast<uint32_t>(value.size()), value.data());
}

}  // namespace

// No exception leaves the C services: running out of memory answers as a
// handle that names no window.
BOOL WINAPI IsWindow(HWND window) {
    try {
        x11::Call call;
        return window != 0 && x11::Connection() && windows::WindowOf(window) != XCB_WINDOW_NONE &&
               !x11::Lost();
    } catch (...) {
        return FALSE;
    }
}

void WINAPI SetWindowText(HWND handle, LPCSTR text) {
    try {
        x11::Call call;
        xcb_window_t window =
            handle && x11::Connection() ? windows::WindowOf(handle) : xcb_window_t{XCB_WINDOW_NONE};
        if (window == XCB_WINDOW_NONE || window == x11::Root()) return;
        const char *ansi = text ? text : "";
        std::string utf8 = core::cp1252::ToUtf8(ansi);
        // The legacy name, and the UTF-8 name that current window managers show.
        SetLegacyName(window, utf8, ansi);
        xcb_change_property(x11::Current(), XCB_PROP_MODE_REPLACE, window, x11::Atom("_NET_WM_NAME"),
                            x11::Atom("UTF8_STRING"), 8, static_cast<uint32_t>(utf8.size()), utf8.data());
        x11::Sync();
    } catch (...) {
        return;
    }
}

BOOL WINAPI ShowWindow(HWND handle, int command) {
    try {
        x11::Call call;
        xcb_window_t window =
            handle && x11::Connection() ? windows::WindowOf(handle) : xcb_window_t{XCB_WINDOW_NONE};
        if (window == XCB_WINDOW_NONE || window == x11::Root()) return FALSE;
        xcb_connection_t *c = x11::Current();
        Seen before = Look(window);
        BOOL wasVisible = before.Visible();
        bool topLevel = IsTopLevel(window);
        bool managed = topLevel && manager::Present();
        switch (command) {
        case SW_HIDE:
            if (!topLevel) {
                xcb_unmap_window(c, window);
                break;
            }
            // The manager takes the workspace away from a window it lets
            // go; the window keeps it, for showing it there again (a hidden
            // window's own word for it may be what the manager last left).
            if (wasVisible) KeepDesktop(window);
            Withdraw(window);
            if (!managed || !before.held) break;
            {
                // Let go: out of its frame and off its list (fluxbox leaves
                // the state Iconic on a window it lets go).
                auto withdrawn = [](Seen s) { return !s.mapped && s.atRoot && !s.held; };
                // A manager that lets go only of a window it sees unmapped
                // (herbstluftwm, fluxbox) keeps one of another workspace,
                // unmapped already: it is brought to the current workspace
                // first, and withdrawn from there.
                bool elsewhere = !before.mapped && OnOtherDesktop(window);
                if (AwaitManager(window, withdrawn, std::chrono::milliseconds(elsewhere ? 300 : 1000)) ||
                    !elsewhere || x11::Lost())
                    break;
                x11::Property current;
                if (!x11::ReadProperty(x11::Root(), "_NET_CURRENT_DESKTOP", current) ||
                    current.Items().size() != 1)
                    break;
                uint32_t here = current.Items()[0];
                AskDesktop(window, here);
                AwaitManager(window,
                             [window, here](Seen s) { return s.mapped || DesktopOf(window) == here; });
                Withdraw(window);
                AwaitManager(window, withdrawn);
            }
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
            if (!wasVisible) xcb_map_window(c, window);
            AskIconic(window);
            if (managed) AwaitManager(window, [](Seen s) { return s.state == kIconicState; });
            break;
        default: {
            // Shown on another workspace already: it stays there, whether its
            // manager unmaps it or only stops drawing it (mutter).
            if (wasVisible && ((!before.mapped && before.state != kIconicState) || OnOtherDesktop(window)))
                break;
            uint32_t desktop = wasVisible ? kNoDesktop : RestoreDesktop(window);
            xcb_map_window(c, window);
            if (!managed) break;
            auto shown = [window](Seen s) {
                // In sight, or held on another workspace (shown there Iconic
                // by openbox and fluxbox).
                return (s.viewable && s.Visible() && s.state != kIconicState) ||
                       (s.held && OnOtherDesktop(window));
            };
            // A minimised window the manager keeps iconic on the map request
            // (mutter) is restored as a pager restores it.
            bool restoring = before.held && before.state == kIconicState;
            bool reached = AwaitManager(window, shown, std::chrono::milliseconds(restoring ? 300 : 1000));
            if (!reached && restoring && !x11::Lost()) {
                AskActive(window);
                reached = AwaitManager(window, shown);
            }
            if (desktop != kNoDesktop && DesktopOf(window) != desktop && !x11::Lost()) {
                AskDesktop(window, desktop);
                AwaitManager(window, [window, desktop](Seen) { return DesktopOf(window) == desktop; });
            }
            // A compositing manager animates a window it shows; a request
            // that comes in the middle of that (mutter: a minimise within
            // about 0.15 s) can leave the window mapped and Normal but never
            // drawn again. The call returns once the effect is over.
            if (reached && (!wasVisible || restoring) && manager::Compositing() && !x11::Lost())
                std::this_thread::sleep_for(std::chrono::milliseconds(kEffectMs));
            break;
        }
        }
        return x11::Sync() && !x11::Lost() ? wasVisible : FALSE;
    } catch (...) {
        return FALSE;
    }
}

HWND WINAPI FindWindow(LPCSTR className, LPCSTR title) {
    try {
        x11::Call call;
        if (!x11::Connection()) return 0;
        std::vector<xcb_window_t> clients = toplevel::ClientWindows();
        std::vector<std::string> titles, classes;
        if (title) titles = toplevel::AnsiTitles(clients);
        if (className) classes = toplevel::ClassNames(clients);
        for (size_t k = 0; k < clients.size(); ++k) {
            // Titles compare without regard to case, as the platform's do.
            if (title && lstrcmpi(titles[k].c_str(), title) != 0) continue;
            if (className && lstrcmpi(classes[k].c_str(), className) != 0) continue;
            return x11::Lost() ? 0 : windows::HandleOf(clients[k]);
        }
        return 0;
    } catch (...) {
        return 0;
    }
}

HWND ZvWindowFromXid(unsigned long xid) {
    try {
        x11::Call call;
        if (!x11::Connection() || !x11::Exists(static_cast<xcb_window_t>(xid))) return 0;
        return windows::HandleOf(static_cast<xcb_window_t>(xid));
    } catch (...) {
        return 0;
    }
}

HWND WINAPI ZvWindowFromWord(WORD handle) { return handle; }
