// The user's native Wayland programs. A Wayland client's windows cannot be
// listed by another client, but its connection to the compositor's socket
// can be found without privileges: the socket diagnostics name each
// connection the compositor accepted on that socket and its peer, and the
// peer is a descriptor of the client's process.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace zv::wayland {

// The compositor's socket as a client finds it: WAYLAND_DISPLAY when it is
// a path, else that name (by default "wayland-0") in XDG_RUNTIME_DIR; empty
// without XDG_RUNTIME_DIR.
std::string SocketPath();

// True when a compositor listens on SocketPath().
bool DisplayReachable();

// True for the session's own programs that connect to the compositor but
// hold no window of the user's: the compositor's helpers, Xwayland,
// portals, input methods, settings daemons (the README lists them). name
// is the program's file name.
bool IsSessionHelper(std::string_view name);

// The user's processes connected to the compositor's socket, in pid order,
// without the session's helpers; empty when there is no compositor or the
// system does not tell.
std::vector<pid_t> ClientProcesses();

}  // namespace zv::wayland
