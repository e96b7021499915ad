// Linux paths turned into DOS-form names on the drive whose folder holds them.
#include "dospath.h"

#include "fileopen.h"

#include <limits.h>
#include <stdlib.h>

#include "core/cp1252.h"

namespace zv::drives {
namespace {

std::string RealFolder(const std::string &folder) { return files::RealFolder(folder).value_or(folder); }

// The folder holds the path: equal, or a prefix ending at a separator.
bool Holds(const std::string &folder, const std::string &path) {
    if (folder == "/" || folder.empty()) return !path.empty() && path[0] == '/';
    return path.compare(0, folder.size(), folder) == 0 &&
           (path.size() == folder.size() || path[folder.size()] == '/');
}

}  // namespace

std::optional<std::string> PathToDosName(const DriveMap &map, const std::string &path) {
    int best = 0;
    size_t bestLength = 0;
    std::string bestFolder;
    for (int d = 1; d <= 26; ++d) {
        if (map.folders[d].empty()) continue;
        std::string folder = RealFolder(map.folders[d]);
        if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        if (!Holds(folder, path)) continue;
        size_t length = folder == "/" ? 0 : folder.size();
        if (best == 0 || length > bestLength) {
            best = d;
            bestLength = length;
            bestFolder = folder;
        }
    }
    if (best == 0) return std::nullopt;
    std::optional<std::string> rest = core::cp1252::FromUtf8Exact(path.substr(bestLength));
    if (!rest) return std::nullopt;
    std::string dos(1, static_cast<char>('A' + best - 1));
    dos += ":";
    for (char c : *rest) dos += c == '/' ? '\\' : c;
    if (dos.size() == 2) dos += '\\';
    return dos;
}

std::optional<std::string> PathToDosName(const std::string &path) {
    return PathToDosName(CurrentDriveMap(), path);
}

std::string ProgramFileName(const std::string &path) {
    if (std::optional<std::string> dos = PathToDosName(path)) return *dos;
    return core::cp1252::FromUtf8(path.substr(path.rfind('/') + 1));
}

}  // namespace zv::drives
