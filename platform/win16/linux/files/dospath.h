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

}  // namespace zv::drives
