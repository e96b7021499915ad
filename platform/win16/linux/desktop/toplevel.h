// The display's top-level client windows and the process behind each.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "win16/handles.h"

namespace zv::toplevel {

// The clients in the window manager's list (_NET_CLIENT_LIST) when one
// keeps it, else the root's children, each frame of a reparenting manager
// replaced by the client inside it (the window with WM_STATE).
std::vector<Window> ClientWindows(Display *display);

// The title as ANSI: _NET_WM_NAME (UTF-8) when set, else WM_NAME.
std::string AnsiTitle(Display *display, Window window);

// The process that owns a handle's window: with a display the X server's
// record of the window's client (X-Resource), else _NET_WM_PID; without
// one, the process that the pseudo-window stands for. 0 when unknown.
pid_t ProcessOfWindow(HWND handle);

}  // namespace zv::toplevel
