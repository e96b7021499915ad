#include "profile.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "cups.h"

namespace win32 {

namespace {

std::string Trim(const std::string &s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool SameName(const std::string &a, const char *b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = (char)(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = (char)(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

bool IsFile(const std::string &path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Copies `text` into the caller's buffer, cut to size - 1 characters.
DWORD CopyOut(const std::string &text, LPSTR buffer, DWORD size) {
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return (DWORD)n;
}

// A list of names, each ended by a NUL and the list by a second one, cut to
// the buffer as GetProfileString cuts it (the last name cut short, still
// ended by two NULs).
DWORD CopyList(const std::vector<std::string> &names, LPSTR buffer, DWORD size) {
    std::string list;
    for (const std::string &name : names) {
        list += name;
        list.push_back('\0');
    }
    if (list.size() + 1 <= size) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        if (list.empty() && size > 1) buffer[1] = '\0';
        return (DWORD)list.size();
    }
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, list.data(), size - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

}  // namespace

std::vector<ProfileSection> ParseProfile(const std::string &text) {
    std::vector<ProfileSection> profile;
    ProfileSection *current = nullptr;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::string t = Trim(line);
        if (t.empty() || t[0] == ';') continue;
        if (t[0] == '[') {
            size_t close = t.find(']');
            std::string name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            current = nullptr;
            for (ProfileSection &s : profile)
                if (SameName(s.name, name.c_str())) current = &s;
            if (current == nullptr) {
                profile.push_back(ProfileSection{name, {}});
                current = &profile.back();
            }
            continue;
        }
        size_t eq = t.find('=');
        if (current == nullptr || eq == std::string::npos) continue;
        std::string key = Trim(t.substr(0, eq));
        std::string value = Trim(t.substr(eq + 1));
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
            value = value.substr(1, value.size() - 2);
        bool seen = false;
        for (auto &e : current->entries)
            if (SameName(e.first, key.c_str())) seen = true;
        if (!seen) current->entries.emplace_back(key, value);
    }
    return profile;
}

bool FindProfileValue(const std::vector<ProfileSection> &profile, const char *section, const char *key,
                      std::string *value) {
    for (const ProfileSection &s : profile) {
        if (!SameName(s.name, section)) continue;
        for (const auto &e : s.entries) {
            if (SameName(e.first, key)) {
                *value = e.second;
                return true;
            }
        }
    }
    return false;
}

std::string ProfileFilePath() {
    const char *configured = std::getenv("SIZEPROBE_WIN_INI");
    if (configured != nullptr) return IsFile(configured) ? std::string(configured) : std::string();
    std::string home;
    if (const char *config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        home = std::string(config) + "/sizeprobe/win.ini";
    else if (const char *h = std::getenv("HOME"); h && *h)
        home = std::string(h) + "/.config/sizeprobe/win.ini";
    if (IsFile(home)) return home;
    if (IsFile("/etc/sizeprobe/win.ini")) return "/etc/sizeprobe/win.ini";
    return std::string();
}

}  // namespace win32

using namespace win32;

DWORD WINAPI GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size) {
    if (buffer == nullptr || size == 0) return 0;
    std::vector<ProfileSection> profile;
    std::string path = ProfileFilePath();
    if (!path.empty()) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        profile = ParseProfile(text.str());
    }

    if (section == nullptr || key == nullptr) {
        std::vector<std::string> names;
        if (section == nullptr) {
            for (const ProfileSection &s : profile) names.push_back(s.name);
        } else {
            for (const ProfileSection &s : profile)
                if (SameName(s.name, section))
                    for (const auto &e : s.entries) names.push_back(e.first);
        }
        return CopyList(names, buffer, size);
    }

    std::string value;
    if (FindProfileValue(profile, section, key, &value)) return CopyOut(value, buffer, size);
    if (SameName("windows", section) && SameName("device", key)) {
        std::string entry = CupsDefaultPrinterEntry();
        if (!entry.empty()) return CopyOut(entry, buffer, size);
    }
    // The default loses its trailing blanks.
    std::string fallback = defaultValue ? defaultValue : "";
    while (!fallback.empty() && fallback.back() == ' ') fallback.pop_back();
    return CopyOut(fallback, buffer, size);
}
