// Linux paths in DOS form, through the drive map.
#pragma once

#include <optional>
#include <string>

#include "drivemap.h"

namespace zv::drives {

// «X:\DIR\NAME» for an absolute Linux path, in ANSI (Windows-1252, from
// UTF-8 names), on the mapped drive whose folder holds it (the deepest such
// folder, the lower letter on a tie); nothing when no drive's folder holds
// it or a name has a character ANSI lacks.
std::optional<std::string> PathToDosName(const DriveMap &map, const std::string &path);
std::optional<std::string> PathToDosName(const std::string &path);

// The name a running program's file goes by: its DOS name, or, where it has
// none (outside every mapped drive, or with a character ANSI lacks), the
// file's last component alone, in ANSI with '?' for what ANSI lacks. So a
// program is still known by its file's name, and no drive is made up for it.
std::string ProgramFileName(const std::string &path);

}  // namespace zv::drives
