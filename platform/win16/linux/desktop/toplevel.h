// The display's top-level client windows and the process behind each.
#pragma once

#include <sys/types.h>
#include <xcb/xcb.h>

#include <string>
#include <vector>

#include "win16/handles.h"

namespace zv::toplevel {

// The top-level client windows, topmost first, mapped or not: each child of
// the root, or client inside a window manager's frame, that has WM_STATE,
// WM_CLASS or WM_NAME or carries a handle of the layer. Frames themselves,
// override-redirect and InputOnly windows, and the window manager's own
// windows are none: its check window and every window of its client (the
// owner of the screen's WM_Sn selection; where none owns it, the check
// window's client; without either, the client whose frames hold other
// clients' windows). Requests go out in batches, a few round trips in all.
std::vector<xcb_window_t> ClientWindows();

// The titles as ANSI: _NET_WM_NAME (UTF-8) where set, else WM_NAME.
std::vector<std::string> AnsiTitles(const std::vector<xcb_window_t> &windows);
// The class part of each window's WM_CLASS; empty where there is none.
std::vector<std::string> ClassNames(const std::vector<xcb_window_t> &windows);

// The process that owns each window, 0 where unknown: the X server's record
// of the window's client (X-Resource), else _NET_WM_PID.
std::vector<pid_t> ProcessesOf(const std::vector<xcb_window_t> &windows);

// The process that owns a handle's window (as of the latest walk for a
// window it walked); without a display, the process that the pseudo-window
// stands for. 0 when unknown.
pid_t ProcessOfWindow(HWND handle);

}  // namespace zv::toplevel
