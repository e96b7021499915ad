// The key list of a section without keys, on Win32: the system answers the
// default value for it, as for a missing section; the library's answer is
// the empty list. Only a null key's empty answer needs a second look.
#include "win16/profile.h"

#include <string.h>

#include <string>
#include <string_view>

namespace {

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Whether the file has a section of that name, compared as the system
// compares them.
bool HasSection(LPCSTR section, LPCSTR fileName) {
    std::string names(4096, '\0');
    for (;;) {
        DWORD n = GetPrivateProfileSectionNamesA(names.data(), (DWORD)names.size(), fileName);
        if (n + 2 < names.size() || names.size() >= (1u << 24)) break;
        names.assign(names.size() * 2, '\0');
    }
    std::string wanted(Trimmed(section));
    for (const char *p = names.c_str(); *p; p += strlen(p) + 1)
        if (lstrcmpiA(std::string(Trimmed(p)).c_str(), wanted.c_str()) == 0) return true;
    return false;
}

}  // namespace

extern "C" DWORD WINAPI ZvGetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue,
                                                  LPSTR buffer, DWORD size, LPCSTR fileName) {
    if (key || !section || !buffer || size < 2)
        return GetPrivateProfileStringA(section, key, defaultValue, buffer, size, fileName);
    DWORD n = GetPrivateProfileStringA(section, NULL, "", buffer, size, fileName);
    if (n > 0) return n;
    if (HasSection(section, fileName)) {
        buffer[0] = buffer[1] = '\0';
        return 0;
    }
    n = GetPrivateProfileStringA(section, NULL, defaultValue, buffer, size, fileName);
    // The default stands as a list of one name: two NULs end it.
    if (n + 1 < size) buffer[n + 1] = '\0';
    return n;
}
