// The DOS drive services on Linux: drive letters stand for folders, named by
// ZVEXT_DRIVES ("C=/some/folder;D=/other"), by default C: = the home folder
// and Z: = "/". The current drive and directory follow the working directory.
#include "drivemap.h"
#include "fileopen.h"

#include "win16/drives.h"

#include "core/inifile.h"

#include <dirent.h>
#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace zv::drives {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Only a to z: the core's cp1252 upper-casing folds accented letters too,
// which would change which drive and share names match.
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

std::string AsciiUpper(std::string s) {
    for (char &c : s) c = AsciiUpper(c);
    return s;
}

bool SameIgnoringCase(const std::string &a, const std::string &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    return true;
}

// Components of a name, split at either separator; empty ones are dropped.
std::vector<std::string> Components(const std::string &s) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : s) {
        if (IsSeparator(c)) {
            if (!cur.empty()) parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) parts.push_back(cur);
    return parts;
}

// kept: the answer kept from before, unchecked, when there is one.
std::string RealFolder(const std::string &folder, bool kept = false) {
    return (kept ? files::KeptRealFolder(folder) : files::RealFolder(folder)).value_or(folder);
}

std::string WorkingDirectory() {
    char buf[PATH_MAX];
    if (getcwd(buf, sizeof buf)) return buf;
    return "";
}

std::string Join(const std::string &folder, const std::string &name) {
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

bool Exists(const std::string &path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The entry of folder whose name equals name without regard to case; the
// smallest such name when there are several, so the answer is stable.
std::optional<std::string> FindIgnoringCase(const std::string &folder, const std::string &name) {
    DIR *dir = opendir(folder.c_str());
    if (!dir) return std::nullopt;
    std::optional<std::string> best;
    while (struct dirent *e = readdir(dir)) {
        std::string entry = e->d_name;
        if (SameIgnoringCase(entry, name) && (!best || entry < *best)) best = entry;
    }
    closedir(dir);
    return best;
}

// Appends components to base, matching each against the disk: the exact
// name first, then one that differs only in case; from the first component
// that is not there on, the names are kept as given.
std::string Resolve(std::string path, const std::vector<std::string> &components) {
    bool onDisk = true;
    for (const std::string &c : components) {
        std::string exact = Join(path, c);
        if (onDisk && !Exists(exact)) {
            if (auto match = FindIgnoringCase(path, c)) {
                path = Join(path, *match);
                continue;
            }
            onDisk = false;
        }
        path = exact;
    }
    return path;
}

// Applies "." and ".." of a DOS name to a stack of components; false when
// ".." would climb above the root, unless clampAtRoot keeps it there.
// lowest receives the smallest depth the stack had on the way.
bool Push(std::vector<std::string> &stack, const std::vector<std::string> &components,
          size_t *lowest = nullptr, bool clampAtRoot = false) {
    size_t low = stack.size();
    for (const std::string &c : components) {
        if (c == ".") continue;
        if (c == "..") {
            if (stack.empty()) {
                if (clampAtRoot) continue;
                return false;
            }
            stack.pop_back();
            low = std::min(low, stack.size());
            continue;
        }
        stack.push_back(c);
    }
    if (lowest) *lowest = low;
    return true;
}

// The Windows build's profile functions drop the trailing periods of a
// directory's name and the trailing periods and blanks of the file's name;
// names made of periods alone other than "." and ".." stay as they are, and
// a file name that is left empty names no file.
bool TrimProfileComponents(std::vector<std::string> &components) {
    for (size_t i = 0; i < components.size(); ++i) {
        std::string &c = components[i];
        bool last = i + 1 == components.size();
        if (c == "." || c == "..") continue;
        if (!last && c.find_first_not_of('.') == std::string::npos) continue;
        size_t end = c.find_last_not_of(last ? ". " : ".");
        c.erase(end == std::string::npos ? 0 : end + 1);
        if (c.empty()) return false;
    }
    return true;
}

std::vector<std::string> SplitRelative(const std::string &relative) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        if (end > start) parts.push_back(relative.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace

DriveMap ParseDriveMap(const std::string &setting) {
    DriveMap map;
    size_t start = 0;
    while (start <= setting.size()) {
        size_t end = setting.find(';', start);
        if (end == std::string::npos) end = setting.size();
        std::string entry = setting.substr(start, end - start);
        start = end + 1;
        size_t eq = entry.find('=');
        if (eq == std::string::npos) continue;
        std::string name(core::ini::Trim(std::string_view(entry).substr(0, eq)));
        std::string folder(core::ini::Trim(std::string_view(entry).substr(eq + 1)));
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        if (folder.empty()) continue;
        if ((name.size() == 1 || (name.size() == 2 && name[1] == ':')) && isalpha((unsigned char)name[0])) {
            map.folders[AsciiUpper(name[0]) - 'A' + 1] = folder;
        } else if (name.size() > 2 && IsSeparator(name[0]) && IsSeparator(name[1])) {
            std::vector<std::string> parts = Components(name);
            if (parts.size() != 2) continue;
            std::string key = AsciiUpper(parts[0] + "\\" + parts[1]);
            auto it = std::find_if(map.shares.begin(), map.shares.end(),
                                   [&](const auto &s) { return s.first == key; });
            if (it != map.shares.end())
                it->second = folder;
            else
                map.shares.emplace_back(key, folder);
        }
    }
    return map;
}

namespace {

const char *HomeText() {
    const char *home = getenv("HOME");
    if (home && *home) return home;
    if (struct passwd *pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "";
}

}  // namespace

std::string HomeFolder() { return HomeText(); }

namespace {

struct MapSetting {
    std::string setting, home;
    std::shared_ptr<const DriveMap> map;
};

std::mutex mapLock;
MapSetting mapSetting;

// The map as the environment gives it, parsed once for each setting; the
// settings are compared as they are, so that the usual read copies nothing.
std::shared_ptr<const DriveMap> KeptDriveMap() {
    const char *value = secure_getenv("ZVEXT_DRIVES");
    if (!value) value = "";
    const char *home = *value ? "" : HomeText();
    std::lock_guard<std::mutex> guard(mapLock);
    MapSetting &kept = mapSetting;
    if (kept.map && strcmp(kept.setting.c_str(), value) == 0 && strcmp(kept.home.c_str(), home) == 0)
        return kept.map;
    auto fresh = std::make_shared<DriveMap>();
    if (*value) {
        *fresh = ParseDriveMap(value);
    } else {
        if (*home) fresh->folders[3] = home;
        fresh->folders[26] = "/";
    }
    kept = MapSetting{value, home, fresh};
    return kept.map;
}

}  // namespace

DriveMap CurrentDriveMap() { return *KeptDriveMap(); }

std::string WindowsFolder() {
    const char *windir = secure_getenv("ZVEXT_WINDIR");
    if (windir && *windir) return windir;
    std::string home = HomeFolder();
    if (home.empty()) return "";
    return Join(home, ".config/zvext");
}

namespace {

CurrentPlace FindPlace(const DriveMap &map, const std::string &cwd, bool keptFolders) {
    CurrentPlace place;
    size_t bestLength = 0;
    bool found = false, mapped = false;
    for (unsigned d = 1; d <= 26; ++d) {
        if (map.folders[d].empty()) continue;
        if (!mapped) {  // the fallback: the lowest mapped drive at its root
            place.drive = d;
            mapped = true;
        }
        std::string real = RealFolder(map.folders[d], keptFolders);
        bool holds = real == "/" ? !cwd.empty() && cwd[0] == '/'
                                 : cwd == real || cwd.compare(0, real.size() + 1, real + "/") == 0;
        if (!holds || (found && real.size() <= bestLength)) continue;
        found = true;
        bestLength = real.size();
        place.drive = d;
        place.relative = cwd.size() > real.size() ? cwd.substr(real == "/" ? 1 : real.size() + 1) : "";
    }
    if (!found) place.relative.clear();
    return place;
}

}  // namespace

CurrentPlace FindCurrentPlace(const DriveMap &map, const std::string &cwd) {
    return FindPlace(map, cwd, false);
}

std::optional<std::string> DosDirectory(const DriveMap &map, const std::string &cwd, unsigned drive) {
    CurrentPlace place = FindCurrentPlace(map, cwd);
    if (drive == 0) drive = place.drive;
    if (drive > 26 || map.folders[drive].empty()) return std::nullopt;
    std::string text = std::string(1, char('A' + drive - 1)) + ":\\";
    if (drive == place.drive) {
        std::string rel = place.relative;
        std::replace(rel.begin(), rel.end(), '/', '\\');
        text += rel;
    }
    return text;
}

bool IsBareName(const std::string &name) {
    if (name.size() >= 2 && name[1] == ':') return false;
    return std::none_of(name.begin(), name.end(), IsSeparator);
}

// Locate puts such a name in the deepest drive folder that holds the working
// directory, below it as the working directory is: the working directory's
// own file. With a drive at "/" one always holds it.
std::optional<std::string_view> NameInWorkingDirectory(std::string_view name) {
    size_t at = 0;
    bool dotted = false;
    while (at + 1 < name.size() && name[at] == '.' && IsSeparator(name[at + 1])) {
        at += 2;
        while (at < name.size() && IsSeparator(name[at])) ++at;
        dotted = true;
    }
    std::string_view file = name.substr(at);
    if (!dotted || std::any_of(file.begin(), file.end(), IsSeparator)) return std::nullopt;
    // The file's name as TrimProfileComponents takes it; one of periods
    // alone names no file or a folder.
    size_t end = file.find_last_not_of(". ");
    if (end == std::string_view::npos) return std::nullopt;
    // The map without a setting has Z: at "/".
    const char *setting = secure_getenv("ZVEXT_DRIVES");
    if (setting && *setting) {
        std::shared_ptr<const DriveMap> map = KeptDriveMap();
        auto root = [](const std::string &f) { return f.size() == 1 && f[0] == '/'; };
        if (std::none_of(map->folders.begin(), map->folders.end(), root)) return std::nullopt;
    }
    return file.substr(0, end + 1);
}

namespace {

struct NameRules {
    bool profile = false;  // trim components and keep ".." at the root
    bool exact = false;    // the names as given, not matched against the disk, and the
                           // drives' folders as resolved before
};

// Whether a name's place depends on the working directory: one on the
// current drive, or relative to a drive's current directory.
bool NeedsWorkingDirectory(const std::string &name) {
    if (IsBareName(name) || (name.size() >= 2 && IsSeparator(name[0]) && IsSeparator(name[1]))) return false;
    return !(name.size() >= 3 && name[1] == ':' && IsSeparator(name[2]));
}

std::optional<ProfilePlace> Locate(const DriveMap &map, const std::string &cwd,
                                   const std::string &windowsFolder, const std::string &name,
                                   NameRules rules) {
    if (name.empty()) return std::nullopt;
    auto finish = [&](std::string path, const std::vector<std::string> &components) {
        if (!rules.exact) return Resolve(std::move(path), components);
        for (const std::string &c : components) path = Join(path, c);
        return path;
    };
    std::vector<std::string> stack;
    auto components = [&](const std::string &text) -> std::optional<std::vector<std::string>> {
        std::vector<std::string> parts = Components(text);
        if (rules.profile && !TrimProfileComponents(parts)) return std::nullopt;
        return parts;
    };
    if (IsBareName(name)) {
        if (windowsFolder.empty()) return std::nullopt;
        std::optional<std::vector<std::string>> parts = components(name);
        if (!parts || !Push(stack, *parts, nullptr, rules.profile) || stack.empty()) return std::nullopt;
        return ProfilePlace{windowsFolder, finish(windowsFolder, stack)};
    }
    if (name.size() >= 2 && IsSeparator(name[0]) && IsSeparator(name[1])) {
        std::vector<std::string> parts = Components(name);
        if (parts.size() < 2) return std::nullopt;
        std::string key = AsciiUpper(parts[0] + "\\" + parts[1]);
        auto it =
            std::find_if(map.shares.begin(), map.shares.end(), [&](const auto &s) { return s.first == key; });
        if (it == map.shares.end()) return std::nullopt;
        std::string rest;
        for (size_t i = 2; i < parts.size(); ++i) rest += "\\" + parts[i];
        std::optional<std::vector<std::string>> below = components(rest);
        if (!below || !Push(stack, *below, nullptr, rules.profile)) return std::nullopt;
        return ProfilePlace{it->second, finish(it->second, stack)};
    }
    // The working directory's drive only where the name needs it.
    CurrentPlace place;
    if (NeedsWorkingDirectory(name)) place = FindPlace(map, cwd, rules.exact);
    unsigned drive = place.drive;
    std::string rest = name;
    if (name.size() >= 2 && name[1] == ':') {
        char letter = AsciiUpper(name[0]);
        if (letter < 'A' || letter > 'Z') return std::nullopt;
        drive = unsigned(letter - 'A' + 1);
        rest = name.substr(2);
    }
    if (drive > 26 || map.folders[drive].empty()) return std::nullopt;
    std::string root = map.folders[drive];
    std::string base = root;
    size_t fromDisk = 0;  // leading components of stack taken from the working directory
    if (rest.empty() || !IsSeparator(rest[0])) {
        if (drive == place.drive) {
            // The working directory's components exist as they are, below the
            // drive's real folder.
            stack = SplitRelative(place.relative);
            base = RealFolder(base, rules.exact);
            fromDisk = stack.size();
        }
    }
    size_t lowest = 0;
    std::optional<std::vector<std::string>> parts = components(rest);
    if (!parts || !Push(stack, *parts, &lowest, rules.profile)) return std::nullopt;
    size_t keep = std::min(fromDisk, lowest);
    std::string path = base;
    for (size_t i = 0; i < keep; ++i) path = Join(path, stack[i]);
    return ProfilePlace{root, finish(path, std::vector<std::string>(stack.begin() + keep, stack.end()))};
}

}  // namespace

std::optional<std::string> DosNameToPath(const DriveMap &map, const std::string &cwd,
                                         const std::string &windowsFolder, const std::string &name) {
    std::optional<ProfilePlace> place = Locate(map, cwd, windowsFolder, name, {});
    if (!place) return std::nullopt;
    return place->path;
}

std::optional<std::string> DosNameToPath(const std::string &name) {
    return DosNameToPath(CurrentDriveMap(), WorkingDirectory(), WindowsFolder(), name);
}

std::optional<ProfilePlace> ProfileNameToPlace(const DriveMap &map, const std::string &cwd,
                                               const std::string &windowsFolder, const std::string &name) {
    return Locate(map, cwd, windowsFolder, name, {true});
}

namespace {

// The exact places of the names looked up last. An exact place depends on
// nothing but the name, the map, the working directory, the Windows folder
// and the drives' folders as kept, so it is found again only when one of
// them is new.
struct Remembered {
    std::string name, cwd, windows;
    std::shared_ptr<const DriveMap> map;
    unsigned long long folders = 0;
    std::optional<ProfilePlace> place;
};
constexpr size_t kRemembered = 8;
std::mutex rememberedLock;
Remembered remembered[kRemembered];
size_t nextRemembered = 0;

}  // namespace

std::optional<ProfilePlace> ProfileNameToPlace(const std::string &name, bool exact) {
    std::string cwd = NeedsWorkingDirectory(name) ? WorkingDirectory() : std::string();
    std::string windows = IsBareName(name) ? WindowsFolder() : std::string();
    std::shared_ptr<const DriveMap> map = KeptDriveMap();
    if (!exact) return Locate(*map, cwd, windows, name, {true, false});
    unsigned long long folders = files::KeptFoldersChanges();
    {
        std::lock_guard<std::mutex> guard(rememberedLock);
        for (const Remembered &r : remembered)
            if (r.map == map && r.folders == folders && r.name == name && r.cwd == cwd &&
                r.windows == windows)
                return r.place;
    }
    std::optional<ProfilePlace> place = Locate(*map, cwd, windows, name, {true, true});
    std::lock_guard<std::mutex> guard(rememberedLock);
    remembered[nextRemembered] = Remembered{name, cwd, windows, map, folders, place};
    nextRemembered = (nextRemembered + 1) % kRemembered;
    return place;
}

}  // namespace zv::drives

using namespace zv::drives;

// No exception leaves the C services: running out of memory answers as
// C: and as an unmapped drive.
extern "C" unsigned DosGetCurrentDrive(void) {
    try {
        return FindCurrentPlace(CurrentDriveMap(), WorkingDirectory()).drive;
    } catch (...) {
        return 3;
    }
}

extern "C" int DosGetCurrentDirectory(unsigned drive, char *buffer, unsigned size) {
    std::optional<std::string> text;
    try {
        text = DosDirectory(CurrentDriveMap(), WorkingDirectory(), drive);
    } catch (...) {
        return 0;
    }
    if (!text || !buffer || text->size() + 1 > size) return 0;
    memcpy(buffer, text->c_str(), text->size() + 1);
    return 1;
}
