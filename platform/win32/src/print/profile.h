// The system profile: a win.ini-style file when one is configured (read by
// the core's INI engine), and the CUPS default destination (cups.h) as the
// "windows"/"device" entry otherwise.
#pragma once
#include <string>

namespace win32 {

// The profile file in use: $SIZEPROBE_WIN_INI when set (empty: none), else
// the first of ~/.config/sizeprobe/win.ini and /etc/sizeprobe/win.ini that
// exists. Empty when there is none.
std::string ProfileFilePath();

}  // namespace win32
