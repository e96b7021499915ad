// Private profile files on Linux: our own reader and writer over the INI text
// model, with names mapped from their DOS form through the drive map. No
// exception leaves these entry points: a failure, running out of memory
// among them, answers as a missing file or a failed write does.
#include "win16/profile.h"

#include "atomicfile.h"
#include "drivemap.h"
#include "profile_cache.h"
#include "core/inifile.h"
#include "core/bounded.h"
#include "core/profile_read.h"

#include <string.h>
#include <sys/stat.h>

namespace {

using namespace zv;

// A name that ends in a separator names a folder, never a profile file.
bool NamesFolder(const char *fileName) {
    size_t n = strlen(fileName);
    return n > 0 && (fileName[n - 1] == '\\' || fileName[n - 1] == '/');
}

// Whether the folder a file would lie in is there.
bool FolderExists(const std::string &path) {
    struct stat st;
    std::string folder = path.substr(0, path.rfind('/'));
    return stat(folder.empty() ? "/" : folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The parsed file, kept while it stays the same file; null for none.
std::shared_ptr<const profiles::ParsedProfile> ReadProfile(const char *fileName) {
    if (!fileName || NamesFolder(fileName)) return nullptr;
    // A name in the working directory is looked at by its own name there,
    // whatever the working directory is.
    if (std::optional<std::string_view> here = drives::NameInWorkingDirectory(fileName))
        if (auto kept = profiles::ReadKeptHere(*here)) return kept;
    // A kept copy answers through the name as given, when the disk has it
    // in that case: one look at the disk.
    std::optional<drives::ProfilePlace> place = drives::ProfileNameToPlace(fileName, true);
    if (!place) return nullptr;
    if (auto kept = profiles::ReadKept(place->path, place->root)) return kept;
    place = drives::ProfileNameToPlace(fileName);
    if (!place) return nullptr;
    return profiles::ReadParsed(place->path, place->root);
}

int ReadEntry(const char *section, const char *key, const char *defaultValue, char *buffer, int size,
              const char *fileName) {
    std::shared_ptr<const profiles::ParsedProfile> file;
    try {
        file = ReadProfile(fileName);
    } catch (...) {
        file = nullptr;
    }
    std::optional<size_t> n =
        core::ini::CopyProfileEntry(file ? file->text() : std::string_view(), section, key, buffer,
                                    size_t(size), file ? &file->index() : nullptr);
    if (n) return int(*n);
    return int(core::ini::CopyProfileDefault(defaultValue, buffer, size_t(size)));
}

int WriteEntry(const char *section, const char *key, const char *value, const char *fileName) {
    if (!section || !fileName || NamesFolder(fileName) || !core::ini::CanWrite(section, key, value)) return 0;
    std::optional<drives::ProfilePlace> place = drives::ProfileNameToPlace(fileName);
    if (!place) return 0;
    // The Windows directory is there on a Windows machine; here the first
    // file written into it makes it.
    bool bare = drives::IsBareName(fileName);
    // A delete from a file that is not there has nothing to do, but one in
    // a folder that is not there fails, as on Windows.
    if ((!key || !value) && !bare && !FolderExists(place->path)) return 0;
    files::Replacement where{place->path, place->root, bare};
    bool refused = false;
    bool ok = files::ReplaceFile(where, [&](const std::string &old, std::string &text) {
        core::ini::EditResult r = core::ini::EditFile(old, section, key, value, text);
        refused = r == core::ini::EditResult::Refused;
        return r == core::ini::EditResult::Changed;
    });
    // The kept copy is stale whether or not the change went through whole.
    profiles::Forget(place->path, place->root);
    return ok && !refused ? 1 : 0;
}

}  // namespace

extern "C" int GetPrivateProfileString(const char *section, const char *key, const char *defaultValue,
                                       char *buffer, int size, const char *fileName) {
    if (!buffer || size <= 0) return 0;
    try {
        return ReadEntry(section, key, defaultValue, buffer, size, fileName);
    } catch (...) {
        buffer[0] = '\0';
        return 0;
    }
}

extern "C" int WritePrivateProfileString(const char *section, const char *key, const char *value,
                                         const char *fileName) {
    try {
        return WriteEntry(section, key, value, fileName);
    } catch (...) {
        return 0;
    }
}
