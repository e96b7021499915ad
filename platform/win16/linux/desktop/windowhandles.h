// The display-wide table of window handles: a list of XIDs on a property of
// the root window, where every process on the display reads the same
// answer. A handle is a position in the list; entries are added under a
// server grab, so two processes never give one window two handles or one
// handle two windows.
#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "win16/handles.h"

namespace zv::windows {

// The desktop window's handle: it stands for the root window.
constexpr HWND kDesktop = 0x0010;
// Handles of the table: kFirstHandle + position.
constexpr HWND kFirstHandle = 0x0100;
constexpr HWND kLastHandle = 0x7FFF;

// The handle of each window (0 for None), adding those not yet listed, all
// under one grab.
std::vector<HWND> HandlesOf(Display *display, const std::vector<Window> &windows);
HWND HandleOf(Display *display, Window window);

// The X window a handle stands for (the root for kDesktop); None when the
// handle is not in the table or its window is gone.
Window WindowOf(Display *display, HWND handle);

}  // namespace zv::windows
