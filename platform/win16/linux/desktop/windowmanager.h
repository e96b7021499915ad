// The window manager running on the display, if any: who it is, and which
// windows it holds now. What a manager that died left behind (WM_STATE on
// its former clients, its list of clients on the root) is no word of a
// manager: only a manager alive now counts.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>

namespace zv::manager {

// A client's windows share the bits of their ids outside the server's
// resource mask: the client's id base.
constexpr uint32_t kNoClient = 0xFFFFFFFF;
uint32_t ClientOf(xcb_window_t window);

// The window the manager names as its own (_NET_SUPPORTING_WM_CHECK on the
// root, naming itself too, as only a live window can); None without one.
xcb_window_t CheckWindow();

// The manager's client: the owner of the screen's WM_Sn selection, as
// ICCCM managers announce themselves; where none owns it (awesome), the
// client of the check window; kNoClient without either.
uint32_t Client();

// True while a manager runs: a client owns WM_Sn, a check window is alive,
// or a client redirects the root's substructure (twm, which does neither).
bool Present();

// True while a compositing manager runs (it owns the screen's _NET_WM_CM_Sn
// selection).
bool Compositing();

// True when a live manager holds the window: it lists it among its clients
// (_NET_CLIENT_LIST), or the window sits inside a frame of another client
// (a manager that dies gives its frames' clients back to the root).
bool Holds(xcb_window_t window);

}  // namespace zv::manager
