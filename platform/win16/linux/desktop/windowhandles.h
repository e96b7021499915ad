// The display-wide table of window handles: a list of window ids on a
// property of the root window, where every process on the display reads the
// same answer. A handle is a position in the list. Each window given a
// handle also carries it, in its own _ZVEXT_HANDLE property: the server
// hands a destroyed window's id to the next window at once, and the new
// window lacks the property, so an old handle never names it. Entries are
// added under a server grab, so two processes never give one window two
// handles or one handle two windows.
#pragma once

#include <xcb/xcb.h>

#include <vector>

#include "win16/handles.h"

namespace zv::windows {

// The desktop window's handle: it stands for the root window.
constexpr HWND kDesktop = 0x0010;
// Handles of the table: kFirstHandle + position.
constexpr HWND kFirstHandle = 0x0100;
constexpr HWND kLastHandle = 0x7FFF;

// The name of the property that marks a window with its handle.
constexpr const char *kHandleProperty = "_ZVEXT_HANDLE";

// The handle of each window (0 for None, and for a window that cannot get
// one: the table is full of live windows, or the display is lost), giving
// those without one the next place, all under one grab. A place is used
// again only once all 32,512 have been given out, then the first whose
// window is gone.
std::vector<HWND> HandlesOf(const std::vector<xcb_window_t> &windows);
HWND HandleOf(xcb_window_t window);

// The window a handle stands for (the root for kDesktop); None when the
// handle is not in the table, its window is gone, or the window in its place
// is not the one it was given to.
xcb_window_t WindowOf(HWND handle);

}  // namespace zv::windows
