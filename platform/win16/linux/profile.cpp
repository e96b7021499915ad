// Private profile files on Linux: our own reader and writer over the INI text
// model, with names mapped from their DOS form through the drive map.
#include "win16/profile.h"

#include "atomicfile.h"
#include "drivemap.h"
#include "inifile.h"

#include <string.h>

#include <filesystem>

namespace {

using namespace zv;

std::string ReadProfile(const char *fileName) {
    if (!fileName) return "";
    std::optional<std::string> path = drives::DosNameToPath(fileName);
    if (!path) return "";
    return files::ReadWholeFile(*path).value_or("");
}

// A text cut at an embedded NUL, so that what the caller sees is what it gets.
std::string_view AsCText(std::string_view s) { return s.substr(0, s.find('\0')); }

int CopyValue(std::string_view value, char *buffer, int size) {
    value = AsCText(value);
    size_t n = std::min(value.size(), size_t(size - 1));
    memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return int(n);
}

// Names, each ended by a NUL, and one more NUL; when they do not fit, the
// last one that does is cut and still followed by two NULs.
int CopyList(const std::vector<std::string_view> &names, char *buffer, int size) {
    std::string list;
    for (std::string_view n : names) {
        n = AsCText(n);
        if (n.empty()) continue;
        list.append(n).push_back('\0');
    }
    if (size == 1) {
        buffer[0] = '\0';
        return 0;
    }
    if (list.empty()) {
        buffer[0] = buffer[1] = '\0';
        return 0;
    }
    list.push_back('\0');
    if (list.size() <= size_t(size)) {
        memcpy(buffer, list.data(), list.size());
        return int(list.size() - 1);
    }
    memcpy(buffer, list.data(), size_t(size - 2));
    buffer[size - 2] = buffer[size - 1] = '\0';
    return size - 2;
}

}  // namespace

extern "C" int GetPrivateProfileString(const char *section, const char *key, const char *defaultValue,
                                       char *buffer, int size, const char *fileName) {
    if (!buffer || size <= 0) return 0;
    std::string text = ReadProfile(fileName);
    if (!section) return CopyList(ini::SectionNames(text), buffer, size);
    if (!key) return CopyList(ini::KeyNames(text, section), buffer, size);
    if (std::optional<std::string_view> value = ini::FindValue(text, section, key))
        return CopyValue(*value, buffer, size);
    std::string_view fallback = defaultValue ? defaultValue : "";
    while (!fallback.empty() && fallback.back() == ' ') fallback.remove_suffix(1);
    return CopyValue(fallback, buffer, size);
}

extern "C" int WritePrivateProfileString(const char *section, const char *key, const char *value,
                                         const char *fileName) {
    if (!section || !fileName || !ini::CanWrite(section, key, value)) return 0;
    std::optional<std::string> path = drives::DosNameToPath(fileName);
    if (!path) return 0;
    if (key && value && drives::IsBareName(fileName)) {
        // The Windows directory is there on a Windows machine; here the first
        // value written into it makes it.
        std::error_code error;
        std::filesystem::create_directories(drives::WindowsFolder(), error);
    }
    bool ok = files::ReplaceFile(*path, [&](const std::string &old, std::string &text) {
        return ini::Edit(old, section, key, value, text);
    });
    return ok ? 1 : 0;
}
