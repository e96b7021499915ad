// Private profile files on Linux: our own reader and writer over the INI text
// model, with names mapped from their DOS form through the drive map.
#include "win16/profile.h"

#include "atomicfile.h"
#include "drivemap.h"
#include "common/inifile.h"
#include "common/profile_read.h"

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

}  // namespace

extern "C" int GetPrivateProfileString(const char *section, const char *key, const char *defaultValue,
                                       char *buffer, int size, const char *fileName) {
    if (!buffer || size <= 0) return 0;
    std::string text = ReadProfile(fileName);
    if (std::optional<size_t> n = core::ini::CopyProfileEntry(text, section, key, buffer, size_t(size)))
        return int(*n);
    return int(core::ini::CopyProfileDefault(defaultValue, buffer, size_t(size)));
}

extern "C" int WritePrivateProfileString(const char *section, const char *key, const char *value,
                                         const char *fileName) {
    if (!section || !fileName || !core::ini::CanWrite(section, key, value)) return 0;
    std::optional<std::string> path = drives::DosNameToPath(fileName);
    if (!path) return 0;
    if (key && value && drives::IsBareName(fileName)) {
        // The Windows directory is there on a Windows machine; here the first
        // value written into it makes it.
        std::error_code error;
        std::filesystem::create_directories(drives::WindowsFolder(), error);
    }
    bool ok = files::ReplaceFile(*path, [&](const std::string &old, std::string &text) {
        return core::ini::Edit(old, section, key, value, text);
    });
    return ok ? 1 : 0;
}
