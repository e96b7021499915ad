// The top-level walk: GetDesktopWindow, GetWindow and GetWindowWord. With a
// display, the X clients' top-level windows; while a display named cannot be
// reached, none; without one, every process of the user stands for one
// top-level pseudo-window, which no other operation takes for a window.
// Beside an X display or instead of it, each native Wayland program of the
// user is a pseudo-window too, and without X those are all.
#include "toplevel.h"

#include <windows.h>

#include <xcb/res.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "core/cp1252.h"
#include "module/processes.h"
#include "waylandclients.h"
#include "windowhandles.h"
#include "windowmanager.h"
#include "x11display.h"

namespace zv::toplevel {
namespace {

// Pseudo-windows: kPseudoFirst + position in the latest list of processes.
constexpr HWND kPseudoFirst = 0x8000;
constexpr size_t kPseudoCapacity = 0x7FFF;
// Frames nest their clients this deep at most below a root child.
constexpr int kFrameDepth = 2;

std::vector<HWND> walk;                       // the latest walk, in order
size_t walkCursor = 0;                        // where the latest step of it was
std::unordered_map<HWND, pid_t> walkProcess;  // its windows' processes
std::vector<pid_t> pseudoProcesses;           // without a display: the processes walked

// The children of each window, bottom first, asked at once. The reply's
// 16-bit count wraps past 65,535 children; its 32-bit length does not, and
// every child is one unit of it.
std::vector<std::vector<xcb_window_t>> ChildrenOf(const std::vector<xcb_window_t> &parents) {
    xcb_connection_t *c = x11::Current();
    std::vector<xcb_query_tree_cookie_t> cookies;
    cookies.reserve(parents.size());
    for (xcb_window_t w : parents) cookies.push_back(xcb_query_tree(c, w));
    std::vector<std::vector<xcb_window_t>> children(parents.size());
    for (size_t k = 0; k < parents.size(); ++k) {
        xcb_query_tree_reply_t *reply = xcb_query_tree_reply(c, cookies[k], nullptr);
        if (!reply) continue;
        const xcb_window_t *first = xcb_query_tree_children(reply);
        children[k].assign(first, first + reply->length);
        std::free(reply);
    }
    return children;
}

enum class Kind { Client, Other, Excluded };

// Which of the windows are clients, which may be frames (neither marked
// nor excluded), and which are neither (override-redirect, InputOnly, gone).
// Two requests a window: its attributes and the names of its properties.
std::vector<Kind> Classify(const std::vector<xcb_window_t> &windows) {
    xcb_connection_t *c = x11::Current();
    const xcb_atom_t marks[] = {x11::Atom("WM_STATE"), XCB_ATOM_WM_CLASS, XCB_ATOM_WM_NAME,
                                x11::Atom(windows::kHandleProperty)};
    std::vector<xcb_get_window_attributes_cookie_t> attributes;
    std::vector<xcb_list_properties_cookie_t> properties;
    attributes.reserve(windows.size());
    properties.reserve(windows.size());
    for (xcb_window_t w : windows) {
        attributes.push_back(xcb_get_window_attributes(c, w));
        properties.push_back(xcb_list_properties(c, w));
    }
    std::vector<Kind> kinds(windows.size(), Kind::Excluded);
    for (size_t k = 0; k < windows.size(); ++k) {
        xcb_get_window_attributes_reply_t *a = xcb_get_window_attributes_reply(c, attributes[k], nullptr);
        bool plain = a && !a->override_redirect && a->_class != XCB_WINDOW_CLASS_INPUT_ONLY;
        std::free(a);
        bool marked = false;
        if (xcb_list_properties_reply_t *list = xcb_list_properties_reply(c, properties[k], nullptr)) {
            const xcb_atom_t *atoms = xcb_list_properties_atoms(list);
            for (int i = 0; i < xcb_list_properties_atoms_length(list) && !marked; ++i)
                marked = std::find(std::begin(marks), std::end(marks), atoms[i]) != std::end(marks);
            std::free(list);
        }
        if (plain) kinds[k] = marked ? Kind::Client : Kind::Other;
    }
    return kinds;
}

using manager::ClientOf;
using manager::kNoClient;

// Text properties of many windows, asked at once; the absent ones false.
std::vector<bool> TextProperties(const std::vector<xcb_window_t> &windows, xcb_atom_t name,
                                 std::vector<std::string> &out) {
    std::vector<xcb_get_property_cookie_t> cookies;
    cookies.reserve(windows.size());
    for (xcb_window_t w : windows) cookies.push_back(x11::AskProperty(w, name));
    std::vector<bool> present(windows.size(), false);
    out.assign(windows.size(), std::string());
    for (size_t k = 0; k < windows.size(); ++k) {
        x11::Property p;
        if (name == XCB_ATOM_NONE || !x11::TakeProperty(cookies[k], p) || p.format != 8) continue;
        out[k].assign(p.bytes.begin(), p.bytes.end());
        present[k] = true;
    }
    return present;
}

void AddPseudoWindows(std::vector<pid_t> pids) {
    pseudoProcesses = std::move(pids);
    if (pseudoProcesses.size() > kPseudoCapacity) pseudoProcesses.resize(kPseudoCapacity);
    for (size_t i = 0; i < pseudoProcesses.size(); ++i) walk.push_back(static_cast<HWND>(kPseudoFirst + i));
}

void BuildWalk() {
    walk.clear();
    walkProcess.clear();
    pseudoProcesses.clear();
    processes::RefreshProcessTable();
    x11::Call call;
    if (x11::Connection() && !xcb_connection_has_error(x11::Current())) {
        std::vector<xcb_window_t> clients = ClientWindows();
        std::vector<HWND> handles = windows::HandlesOf(clients);
        std::vector<pid_t> pids = ProcessesOf(clients);
        for (size_t k = 0; k < clients.size(); ++k) {
            if (handles[k] == 0 || walkProcess.count(handles[k])) continue;
            walk.push_back(handles[k]);
            walkProcess[handles[k]] = pids[k];
        }
        // A walk cut short is no walk.
        if (x11::Lost()) {
            walk.clear();
            walkProcess.clear();
        }
        AddPseudoWindows(wayland::ClientProcesses());
        return;
    }
    // A display named but lost has no windows to walk.
    if (x11::DisplayNamed() || wayland::DisplayReachable()) {
        AddPseudoWindows(wayland::ClientProcesses());
        return;
    }
    AddPseudoWindows(processes::UserProcesses());
}

}  // namespace

std::vector<xcb_window_t> ClientWindows() {
    std::vector<xcb_window_t> clients;
    if (!x11::Current()) return clients;
    std::vector<xcb_window_t> level = ChildrenOf({x11::Root()})[0];
    std::reverse(level.begin(), level.end());  // topmost first
    // The window manager's own windows are none: its check window, and every
    // window of its client (the WM_Sn owner, else the check window's: awesome
    // owns no selection). Its frames are still searched for the clients they
    // hold.
    xcb_window_t check = manager::CheckWindow();
    uint32_t wm = manager::Client();
    auto own = [&](xcb_window_t w) { return w == check || ClientOf(w) == wm; };
    std::vector<Kind> kinds = Classify(level);
    std::unordered_set<xcb_window_t> taken;
    for (size_t k = 0; k < level.size(); ++k)
        if (kinds[k] == Kind::Client && !own(level[k]) && taken.insert(level[k]).second)
            clients.push_back(level[k]);

    // The clients inside frames: a window manager that keeps a list of its
    // clients names them all (the stacking list topmost first, where it keeps
    // one), which saves walking every frame's decorations.
    x11::Property listed;
    if (x11::ReadProperty(x11::Root(), "_NET_CLIENT_LIST_STACKING", listed) ||
        x11::ReadProperty(x11::Root(), "_NET_CLIENT_LIST", listed)) {
        std::vector<uint32_t> items = listed.Items();
        std::vector<xcb_window_t> inFrames(items.rbegin(), items.rend());
        std::vector<Kind> listedKinds = Classify(inFrames);
        for (size_t k = 0; k < inFrames.size(); ++k)
            if (listedKinds[k] == Kind::Client && ClientOf(inFrames[k]) != wm &&
                taken.insert(inFrames[k]).second)
                clients.push_back(inFrames[k]);
        return clients;
    }
    // Without such a list, each frame is searched for its client, a level at
    // a time, until one is found in it.
    std::vector<xcb_window_t> frames;
    for (size_t k = 0; k < level.size(); ++k)
        if (kinds[k] == Kind::Other && level[k] != check) frames.push_back(level[k]);
    std::vector<std::vector<xcb_window_t>> search(frames.size());
    for (size_t f = 0; f < frames.size(); ++f) search[f] = {frames[f]};
    std::vector<std::vector<xcb_window_t>> found(frames.size());
    for (int depth = 1; depth <= kFrameDepth; ++depth) {
        std::vector<xcb_window_t> parents, children;
        std::vector<size_t> ownerOf;
        for (size_t f = 0; f < frames.size(); ++f)
            if (found[f].empty()) parents.insert(parents.end(), search[f].begin(), search[f].end());
        if (parents.empty()) break;
        std::vector<std::vector<xcb_window_t>> inside = ChildrenOf(parents);
        // Which frame each parent belongs to, in the order they were listed.
        size_t at = 0;
        for (size_t f = 0; f < frames.size(); ++f) {
            if (!found[f].empty()) continue;
            for (size_t i = 0; i < search[f].size(); ++i, ++at)
                for (xcb_window_t child : inside[at]) {
                    children.push_back(child);
                    ownerOf.push_back(f);
                }
            search[f].clear();
        }
        std::vector<Kind> childKinds = Classify(children);
        for (size_t i = 0; i < children.size(); ++i) {
            if (childKinds[i] == Kind::Client)
                found[ownerOf[i]].push_back(children[i]);
            else if (childKinds[i] == Kind::Other)
                search[ownerOf[i]].push_back(children[i]);
        }
    }
    // A manager with neither a selection nor a check window (twm) is the
    // client whose frames hold other clients' windows, where one redirects
    // the root.
    if (wm == kNoClient && manager::Present())
        for (size_t f = 0; f < frames.size() && wm == kNoClient; ++f)
            for (xcb_window_t w : found[f])
                if (ClientOf(w) != ClientOf(frames[f])) wm = ClientOf(frames[f]);
    if (wm != kNoClient)
        clients.erase(
            std::remove_if(clients.begin(), clients.end(), [&](xcb_window_t w) { return ClientOf(w) == wm; }),
            clients.end());
    for (const std::vector<xcb_window_t> &group : found)
        for (xcb_window_t w : group)
            if (ClientOf(w) != wm && taken.insert(w).second) clients.push_back(w);
    return clients;
}

std::vector<std::string> AnsiTitles(const std::vector<xcb_window_t> &windows) {
    std::vector<std::string> utf8, legacy;
    if (!x11::Current()) return std::vector<std::string>(windows.size());
    // Both asked before either is awaited would need one more list; two
    // batches are two round trips.
    std::vector<bool> hasUtf8 = TextProperties(windows, x11::Atom("_NET_WM_NAME"), utf8);
    TextProperties(windows, XCB_ATOM_WM_NAME, legacy);
    std::vector<std::string> titles(windows.size());
    for (size_t k = 0; k < windows.size(); ++k)
        titles[k] = hasUtf8[k] ? core::cp1252::FromUtf8(utf8[k]) : legacy[k];
    return titles;
}

std::vector<std::string> ClassNames(const std::vector<xcb_window_t> &windows) {
    std::vector<std::string> hints;
    if (!x11::Current()) return std::vector<std::string>(windows.size());
    TextProperties(windows, XCB_ATOM_WM_CLASS, hints);
    // WM_CLASS is the instance name and the class name, each ended by a NUL.
    for (std::string &h : hints) {
        size_t nul = h.find('\0');
        h = nul == std::string::npos ? std::string() : std::string(h.c_str() + nul + 1);
    }
    return hints;
}

namespace {
// A client id record as the X-Resource reply lays it out: the client, the
// mask of what it tells, then the length of its value in bytes.
struct ClientIdRecord {
    uint32_t client;
    uint32_t mask;
    uint32_t length;
};
}  // namespace

std::vector<pid_t> ProcessesOf(const std::vector<xcb_window_t> &windows) {
    std::vector<pid_t> pids(windows.size(), 0);
    xcb_connection_t *c = x11::Current();
    if (!c || windows.empty()) return pids;
    // Every client's process in one request: the windows' clients are found
    // by the id base each window's id holds.
    uint32_t idMask = xcb_get_setup(c)->resource_id_mask;
    std::unordered_map<uint32_t, pid_t> pidOfBase;
    const xcb_query_extension_reply_t *res = xcb_get_extension_data(c, &xcb_res_id);
    if (res && res->present) {
        xcb_res_client_id_spec_t all{XCB_NONE, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        xcb_res_query_client_ids_reply_t *reply =
            xcb_res_query_client_ids_reply(c, xcb_res_query_client_ids(c, 1, &all), nullptr);
        if (reply) {
            for (xcb_res_client_id_value_iterator_t it = xcb_res_query_client_ids_ids_iterator(reply); it.rem;
                 xcb_res_client_id_value_next(&it)) {
                ClientIdRecord id;
                static_assert(sizeof id == sizeof *it.data, "the reply's client id record");
                std::memcpy(&id, it.data, sizeof id);
                if (!(id.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) || id.length != 4) continue;
                uint32_t pid = *xcb_res_client_id_value_value(it.data);
                if (pid > 0) pidOfBase[id.client & ~idMask] = static_cast<pid_t>(pid);
            }
            std::free(reply);
        }
    }
    std::vector<xcb_window_t> unknown;
    std::vector<size_t> unknownAt;
    for (size_t k = 0; k < windows.size(); ++k) {
        auto it = pidOfBase.find(windows[k] & ~idMask);
        if (it != pidOfBase.end())
            pids[k] = it->second;
        else {
            unknown.push_back(windows[k]);
            unknownAt.push_back(k);
        }
    }
    // Where the server knows no process (a remote client, no X-Resource),
    // the window's own word for it.
    xcb_atom_t netPid = x11::Atom("_NET_WM_PID");
    std::vector<xcb_get_property_cookie_t> cookies;
    for (xcb_window_t w : unknown) cookies.push_back(x11::AskProperty(w, netPid, 1));
    for (size_t i = 0; i < unknown.size(); ++i) {
        x11::Property p;
        if (netPid == XCB_ATOM_NONE || !x11::TakeProperty(cookies[i], p)) continue;
        std::vector<uint32_t> items = p.Items();
        if (p.type == XCB_ATOM_CARDINAL && items.size() == 1)
            pids[unknownAt[i]] = static_cast<pid_t>(items[0]);
    }
    return pids;
}

pid_t ProcessOfWindow(HWND handle) {
    if (handle >= kPseudoFirst) {
        size_t place = handle - kPseudoFirst;
        return place < pseudoProcesses.size() ? pseudoProcesses[place] : 0;
    }
    auto walked = walkProcess.find(handle);
    if (walked != walkProcess.end()) return walked->second;
    x11::Call call;
    if (!x11::Connection()) return 0;
    xcb_window_t window = windows::WindowOf(handle);
    if (window == XCB_WINDOW_NONE) return 0;
    pid_t pid = ProcessesOf({window})[0];
    return x11::Lost() ? 0 : pid;
}

}  // namespace zv::toplevel

using namespace zv;

// No exception leaves the C services: running out of memory ends the walk.
HWND WINAPI GetDesktopWindow(void) { return windows::kDesktop; }

HWND WINAPI GetWindow(HWND window, UINT relation) {
    try {
        using toplevel::walk;
        if (window == windows::kDesktop && relation == GW_CHILD) {
            toplevel::BuildWalk();
            toplevel::walkCursor = 0;
            return walk.empty() ? 0 : walk.front();
        }
        // A walk steps from the window it was last at: found at once.
        using toplevel::walkCursor;
        auto it = walkCursor < walk.size() && walk[walkCursor] == window
                      ? walk.begin() + static_cast<std::ptrdiff_t>(walkCursor)
                      : std::find(walk.begin(), walk.end(), window);
        if (it == walk.end()) return 0;
        switch (relation) {
        case GW_HWNDNEXT:
            if (it + 1 == walk.end()) return 0;
            walkCursor = static_cast<size_t>(it + 1 - walk.begin());
            return *(it + 1);
        case GW_HWNDPREV: return it == walk.begin() ? 0 : *(it - 1);
        case GW_HWNDFIRST: return walk.front();
        case GW_HWNDLAST: return walk.back();
        default: return 0;
        }
    } catch (...) {
        return 0;
    }
}

WORD WINAPI GetWindowWord(HWND window, int index) {
    try {
        if (index != GWW_HINSTANCE) return 0;
        return processes::HandleOfProcess(toplevel::ProcessOfWindow(window));
    } catch (...) {
        return 0;
    }
}
