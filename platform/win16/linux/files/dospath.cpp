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

// UTF-8 to ANSI; false for bad UTF-8 or a character ANSI lacks.
bool ToAnsi(const std::string &utf8, std::string &out) {
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        char32_t u = c;
        int extra = c < 0x80             ? 0
                    : (c & 0xE0) == 0xC0 ? 1
                    : (c & 0xF0) == 0xE0 ? 2
                    : (c & 0xF8) == 0xF0 ? 3
                                         : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= utf8.size()) return false;
        if (extra > 0) u = c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            unsigned char d = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
            if ((d & 0xC0) != 0x80) return false;
            u = (u << 6) | (d & 0x3F);
        }
        i += static_cast<size_t>(extra) + 1;
        unsigned char b = core::cp1252::FromUnicode(u);
        if (b == '?' && u != '?') return false;
        out += static_cast<char>(b);
    }
    return true;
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
    std::string rest;
    if (!ToAnsi(path.substr(bestLength), rest)) return std::nullopt;
    std::string dos(1, static_cast<char>('A' + best - 1));
    dos += ":";
    for (char c : rest) dos += c == '/' ? '\\' : c;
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
