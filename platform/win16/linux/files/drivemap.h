// Drive letters on Linux: which folder each letter stands for, which drive
// and directory are current, and how a DOS-form name becomes a Linux path.
// Everything here reads the environment and the disk afresh on every call,
// so a change of ZVEXT_DRIVES, ZVEXT_WINDIR or the working directory shows
// at once.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zv::drives {

struct DriveMap {
    // folders[n] is the folder of drive n (1 = A:); empty when unmapped.
    std::array<std::string, 27> folders;
    // Network names: "SRV\SHARE" in upper case, and its folder.
    std::vector<std::pair<std::string, std::string>> shares;
};

// Parses "C=/some/folder;D=/other;\\srv\share=/mnt/x". Letters and share
// names are taken without regard to case; entries that do not parse are
// skipped; a later entry for the same name wins. Folders stay as written,
// except that a trailing "/" is dropped.
DriveMap ParseDriveMap(const std::string &setting);

// The map the process runs with: ZVEXT_DRIVES when it is set and not empty,
// otherwise C: = the user's home folder and Z: = "/".
DriveMap CurrentDriveMap();

// The user's home folder, from HOME or the password database; empty if
// neither knows it.
std::string HomeFolder();

// The Windows directory: ZVEXT_WINDIR, by default ~/.config/zvext.
std::string WindowsFolder();

struct CurrentPlace {
    unsigned drive = 3;    // the current drive, 1 = A:
    std::string relative;  // working directory below its folder, "/"-separated, no leading "/"
};

// The current drive for a working directory (an absolute, real path): the
// drive whose folder holds it, the deepest such folder first and the lower
// letter on a tie. When no folder holds it, the lowest mapped drive at its
// root; with no drive mapped at all, C:.
CurrentPlace FindCurrentPlace(const DriveMap &map, const std::string &cwd);

// The DOS form of a drive's current directory («C:\WORK», «D:\»), or
// nothing for an unmapped drive. Drive 0 is the current drive.
std::optional<std::string> DosDirectory(const DriveMap &map, const std::string &cwd, unsigned drive);

// The Linux path a DOS-form name stands for, with every existing component
// matched against the disk without regard to case when the exact name is
// missing; nothing when the name is empty, climbs above its root, or lies on
// an unmapped drive or an unmapped network name. A name without drive and
// directory lies in the Windows directory.
std::optional<std::string> DosNameToPath(const DriveMap &map, const std::string &cwd,
                                         const std::string &windowsFolder, const std::string &name);

// The same with the process's own map, working directory and Windows folder.
std::optional<std::string> DosNameToPath(const std::string &name);

// Where a private-profile name lies. The name is taken as the Windows
// build's profile functions take it: the trailing periods of a directory's
// name and the trailing periods and blanks of the file's name are dropped,
// and ".." at the root stays at the root. root is the folder the file must
// stay within: its drive's folder, its share's folder or the Windows
// directory, as mapped (it may itself be reached through links).
struct ProfilePlace {
    std::string root;
    std::string path;
};
std::optional<ProfilePlace> ProfileNameToPlace(const DriveMap &map, const std::string &cwd,
                                               const std::string &windowsFolder, const std::string &name);
// With the process's own map, working directory and Windows folder; exact
// keeps every name as given instead of matching it against the disk, which
// gives the file's path without looking at the disk when it is there in
// that case.
std::optional<ProfilePlace> ProfileNameToPlace(const std::string &name, bool exact = false);

// True when name has no drive and no directory, so that it is looked for
// in the Windows directory.
bool IsBareName(const std::string &name);

// The file name a profile name stands for in the working directory,
// wherever that is: for a name of "." folders and a file name (".\x.ini")
// while a drive stands for "/", so that every working directory lies on a
// drive and the name's place is always the working directory's file of that
// name (a part of name); nothing for any other name.
std::optional<std::string_view> NameInWorkingDirectory(std::string_view name);

}  // namespace zv::drives
