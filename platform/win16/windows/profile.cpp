// Win32's profile functions where their answers mislead the library: the
// key list of a section without keys (the system answers the default value
// for it, as for a missing section; the library's answer is the empty
// list), a delete that leaves a second copy of what it deletes readable, a
// write to a name too long for the system that answers success and writes
// nothing, and section names with blanks around them, which the system's
// lists and deletes take as they are while its reads and writes trim them.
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

// Whether the key reads in the section: a missing key reads as whichever
// default it is given.
bool HasKey(LPCSTR section, LPCSTR key, LPCSTR fileName) {
    char a[4], b[4];
    GetPrivateProfileStringA(section, key, "\x01a", a, sizeof a, fileName);
    GetPrivateProfileStringA(section, key, "\x01b", b, sizeof b, fileName);
    return strcmp(a, "\x01a") != 0 || strcmp(b, "\x01b") != 0;
}

// Whether the full name of a profile file reaches the system's path limit
// (MAX_PATH, its NUL included). A name without drive and directory lies in
// the Windows directory.
bool TooLong(LPCSTR fileName) {
    std::string full(32768, '\0');
    DWORD n;
    if (!strpbrk(fileName, "\\/:")) {
        n = GetWindowsDirectoryA(full.data(), (UINT)full.size());
        if (n == 0 || n >= full.size()) return true;
        n += 1 + (DWORD)strlen(fileName);
    } else {
        n = GetFullPathNameA(fileName, (DWORD)full.size(), full.data(), NULL);
        if (n == 0 || n >= full.size()) return true;
    }
    return n >= MAX_PATH;
}

// Each delete takes the first copy only; more than this many copies of one
// key or section in a file is taken for a delete that cannot finish.
constexpr int kMaxCopies = 256;

}  // namespace

extern "C" DWORD WINAPI ZvGetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue,
                                                  LPSTR buffer, DWORD size, LPCSTR fileName) {
    std::string trimmed = section ? std::string(Trimmed(section)) : std::string();
    if (section) section = trimmed.c_str();
    if (key || !section || !buffer || size < 2)
        return GetPrivateProfileStringA(section, key, defaultValue, buffer, size, fileName);
    DWORD n = GetPrivateProfileStringA(section, NULL, "", buffer, size, fileName);
    if (n > 0) return n;
    // The lines before the first header are the section "", in every file.
    bool there = section[0] == '\0' ? GetFileAttributesA(fileName) != INVALID_FILE_ATTRIBUTES
                                    : HasSection(section, fileName);
    if (there) {
        buffer[0] = buffer[1] = '\0';
        return 0;
    }
    n = GetPrivateProfileStringA(section, NULL, defaultValue, buffer, size, fileName);
    // The default stands as a list of one name: two NULs end it.
    if (n + 1 < size) buffer[n + 1] = '\0';
    return n;
}

extern "C" BOOL WINAPI ZvWritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value,
                                                   LPCSTR fileName) {
    if (fileName && TooLong(fileName)) return FALSE;
    std::string trimmed = section ? std::string(Trimmed(section)) : std::string();
    if (section) section = trimmed.c_str();
    if (!WritePrivateProfileStringA(section, key, value, fileName)) return FALSE;
    if (!section || (key && value)) return TRUE;
    // A delete removes every copy, so that what it named reads as missing.
    auto stillThere = [&] { return key ? HasKey(section, key, fileName) : HasSection(section, fileName); };
    for (int copies = 1; stillThere(); ++copies)
        if (copies == kMaxCopies || !WritePrivateProfileStringA(section, key, value, fileName)) return FALSE;
    return TRUE;
}
