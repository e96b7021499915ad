// IsWindow, SetWindowText, ShowWindow and FindWindow on the X display's
// windows, through the display-wide handle table; a script's 16-bit
// window handle.
#include <windows.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <string>

#include "core/cp1252.h"
#include "win16/tasks.h"
#include "toplevel.h"
#include "windowhandles.h"
#include "x11display.h"

using namespace zv;

namespace {

// The window a handle names, with its connection; None without a display.
Window Resolve(HWND handle, Display *&display) {
    display = x11::Connection();
    if (!display || handle == 0) return None;
    return windows::WindowOf(display, handle);
}

bool IsTopLevel(Display *display, Window window) {
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    x11::ErrorTrap trap(display);
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return false;
    if (children) XFree(children);
    Atom wmState = XInternAtom(display, "WM_STATE", False);
    return parent == root || !x11::CardinalProperty(display, window, "WM_STATE", wmState).empty();
}

}  // namespace

// No exception leaves the C services: running out of memory answers as a
// handle that names no window.
BOOL WINAPI IsWindow(HWND window) {
    try {
        Display *display = nullptr;
        return Resolve(window, display) != None;
    } catch (...) {
        return FALSE;
    }
}

void WINAPI SetWindowText(HWND handle, LPCSTR text) {
    try {
        Display *display = nullptr;
        Window window = Resolve(handle, display);
        if (window == None || window == DefaultRootWindow(display)) return;
        std::string utf8 = core::cp1252::ToUtf8(text ? text : "");
        x11::ErrorTrap trap(display);
        // The legacy name in the encoding Xlib picks for it (Latin-1 where it
        // can), and the UTF-8 name that current window managers show.
        char *list[] = {utf8.data()};
        XTextProperty name;
        if (Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &name) >= Success) {
            XSetWMName(display, window, &name);
            XFree(name.value);
        } else {
            XStoreName(display, window, text ? text : "");
        }
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                        XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(utf8.data()), static_cast<int>(utf8.size()));
    } catch (...) {
        return;
    }
}

BOOL WINAPI ShowWindow(HWND handle, int command) {
    try {
        Display *display = nullptr;
        Window window = Resolve(handle, display);
        if (window == None || window == DefaultRootWindow(display)) return FALSE;
        x11::ErrorTrap trap(display);
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, window, &attributes)) return FALSE;
        BOOL wasVisible = attributes.map_state != IsUnmapped;
        int screen = XScreenNumberOfScreen(attributes.screen);
        switch (command) {
        case SW_HIDE:
            // A top-level window is withdrawn, so a window manager lets go of it.
            if (IsTopLevel(display, window))
                XWithdrawWindow(display, window, screen);
            else
                XUnmapWindow(display, window);
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
            if (!wasVisible) XMapWindow(display, window);
            XIconifyWindow(display, window, screen);
            break;
        default: XMapWindow(display, window); break;
        }
        XSync(display, False);
        return wasVisible;
    } catch (...) {
        return FALSE;
    }
}

HWND WINAPI FindWindow(LPCSTR className, LPCSTR title) {
    try {
        Display *display = x11::Connection();
        if (!display) return 0;
        for (Window window : toplevel::ClientWindows(display)) {
            if (title && toplevel::AnsiTitle(display, window) != title) continue;
            if (className) {
                XClassHint hint{};
                bool same = false;
                x11::ErrorTrap trap(display);
                if (XGetClassHint(display, window, &hint)) {
                    same = hint.res_class && lstrcmpi(hint.res_class, className) == 0;
                    XFree(hint.res_name);
                    XFree(hint.res_class);
                }
                if (!same) continue;
            }
            return windows::HandleOf(display, window);
        }
        return 0;
    } catch (...) {
        return 0;
    }
}

HWND ZvWindowFromXid(unsigned long xid) {
    try {
        Display *display = x11::Connection();
        if (!display || !x11::Exists(display, xid)) return 0;
        return windows::HandleOf(display, xid);
    } catch (...) {
        return 0;
    }
}

HWND WINAPI ZvWindowFromWord(WORD handle) { return handle; }
