// The top-level walk: GetDesktopWindow, GetWindow and GetWindowWord. With a
// display, the X clients' top-level windows; without one, every process of
// the user stands for one top-level pseudo-window, which no other operation
// takes for a window.
#include "toplevel.h"

#include <windows.h>

#include <X11/Xatom.h>
#include <X11/extensions/XRes.h>

#include <algorithm>

#include "core/cp1252.h"
#include "module/processes.h"
#include "windowhandles.h"
#include "x11display.h"

namespace zv::toplevel {
namespace {

// Pseudo-windows: kPseudoFirst + position in the latest list of processes.
constexpr HWND kPseudoFirst = 0x8000;
constexpr size_t kPseudoCapacity = 0x7FFF;

std::vector<HWND> walk;              // the latest walk, in order
std::vector<pid_t> pseudoProcesses;  // without a display: the processes walked

bool HasWmState(Display *display, Window window) {
    return !x11::CardinalProperty(display, window, "WM_STATE", XInternAtom(display, "WM_STATE", False))
                .empty();
}

// The client inside a frame: the first window with WM_STATE below it.
Window ClientBelow(Display *display, Window window, int depth) {
    if (HasWmState(display, window)) return window;
    if (depth == 0) return None;
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    x11::ErrorTrap trap(display);
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return None;
    Window found = None;
    for (unsigned i = 0; i < count && found == None; ++i)
        found = ClientBelow(display, children[i], depth - 1);
    if (children) XFree(children);
    return found;
}

void BuildWalk() {
    walk.clear();
    pseudoProcesses.clear();
    processes::RefreshProcessTable();
    Display *display = x11::Connection();
    if (display) {
        std::vector<Window> clients = ClientWindows(display);
        walk = windows::HandlesOf(display, clients);
        walk.erase(std::remove(walk.begin(), walk.end(), HWND{0}), walk.end());
        return;
    }
    pseudoProcesses = processes::UserProcesses();
    if (pseudoProcesses.size() > kPseudoCapacity) pseudoProcesses.resize(kPseudoCapacity);
    for (size_t i = 0; i < pseudoProcesses.size(); ++i) walk.push_back(static_cast<HWND>(kPseudoFirst + i));
}

pid_t ProcessFromServer(Display *display, Window window) {
    int event = 0, error = 0;
    if (!XResQueryExtension(display, &event, &error)) return 0;
    XResClientIdSpec pidQuery;
    pidQuery.client = window;
    pidQuery.mask = XRES_CLIENT_ID_PID_MASK;
    long count = 0;
    XResClientIdValue *values = nullptr;
    pid_t pid = 0;
    x11::ErrorTrap trap(display);
    if (XResQueryClientIds(display, 1, &pidQuery, &count, &values) == Success) {
        for (long i = 0; i < count && pid == 0; ++i) {
            pid_t p = XResGetClientPid(&values[i]);
            if (p > 0) pid = p;
        }
        XResClientIdsDestroy(count, values);
    }
    return trap.Failed() ? 0 : pid;
}

}  // namespace

std::vector<Window> ClientWindows(Display *display) {
    Window root = DefaultRootWindow(display);
    std::vector<unsigned long> listed = x11::CardinalProperty(display, root, "_NET_CLIENT_LIST", XA_WINDOW);
    if (!listed.empty()) return std::vector<Window>(listed.begin(), listed.end());
    std::vector<Window> clients;
    Window rootReturn = None, parent = None, *children = nullptr;
    unsigned count = 0;
    {
        x11::ErrorTrap trap(display);
        if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count)) return clients;
    }
    for (unsigned i = 0; i < count; ++i) {
        // Without a window manager no window has WM_STATE: the child is the client.
        Window client = ClientBelow(display, children[i], 3);
        clients.push_back(client != None ? client : children[i]);
    }
    if (children) XFree(children);
    return clients;
}

std::string AnsiTitle(Display *display, Window window) {
    std::string utf8;
    if (x11::TextProperty(display, window, "_NET_WM_NAME", utf8)) {
        std::string ansi;
        for (size_t i = 0; i < utf8.size();) {
            unsigned char c = static_cast<unsigned char>(utf8[i]);
            int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : 3;
            char32_t u = extra == 0 ? c : c & (0x3F >> extra);
            for (int k = 1; k <= extra && i + static_cast<size_t>(k) < utf8.size(); ++k)
                u = (u << 6) | (static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]) & 0x3F);
            i += static_cast<size_t>(extra) + 1;
            ansi += static_cast<char>(core::cp1252::FromUnicode(u));
        }
        return ansi;
    }
    std::string legacy;
    x11::TextProperty(display, window, "WM_NAME", legacy);
    return legacy;
}

pid_t ProcessOfWindow(HWND handle) {
    if (handle >= kPseudoFirst) {
        size_t place = handle - kPseudoFirst;
        return place < pseudoProcesses.size() ? pseudoProcesses[place] : 0;
    }
    Display *display = x11::Connection();
    if (!display) return 0;
    Window window = windows::WindowOf(display, handle);
    if (window == None) return 0;
    if (pid_t pid = ProcessFromServer(display, window)) return pid;
    std::vector<unsigned long> pid = x11::CardinalProperty(display, window, "_NET_WM_PID", XA_CARDINAL);
    return pid.empty() ? 0 : static_cast<pid_t>(pid[0]);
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
            return walk.empty() ? 0 : walk.front();
        }
        auto it = std::find(walk.begin(), walk.end(), window);
        if (it == walk.end()) return 0;
        switch (relation) {
        case GW_HWNDNEXT: return it + 1 == walk.end() ? 0 : *(it + 1);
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
