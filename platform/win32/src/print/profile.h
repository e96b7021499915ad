// The system profile: a win.ini-style file when one is configured, and the
// CUPS default destination (cups.h) as the "windows"/"device" entry otherwise.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace win32 {

struct ProfileSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;
};

// Reads win.ini-style text: "[section]" lines and "key=value" lines, names
// compared without regard to case, blanks around names and values dropped,
// ';' comment lines skipped, a value in matching quotes unquoted. The first
// of duplicate sections or keys wins.
std::vector<ProfileSection> ParseProfile(const std::string &text);

// Value of `key` in `section`; false when either is missing.
bool FindProfileValue(const std::vector<ProfileSection> &profile, const char *section, const char *key,
                      std::string *value);

// The profile file in use: $SIZEPROBE_WIN_INI when set (empty: none), else
// the first of ~/.config/sizeprobe/win.ini and /etc/sizeprobe/win.ini that
// exists. Empty when there is none.
std::string ProfileFilePath();

}  // namespace win32
