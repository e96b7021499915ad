// Reading and changing a whole INI file under its advisory lock, so that
// readers see the old text or the new one and concurrent writers each see
// the other's change. Only regular files are read or written, only
// beneath the folder their name belongs to, and no file larger than
// MaxFileSize; a lock held elsewhere is waited for WriterLockWait or
// ReaderLockWait at most, by a reader only where writes go into the file
// itself (a hard-linked file).
#pragma once

#include "mappedbuffer.h"

#include <functional>
#include <optional>
#include <string>

namespace zv::files {

// The whole content of the regular file at path, which must lie beneath
// root; nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string &path, const std::string &root = "/");

// What tells one version of a file from another: a change to its text
// changes its size, its modification time or its change time, and a
// replacement its inode.
struct FileIdentity {
    unsigned long long device = 0, inode = 0;
    long long size = 0;
    long long modified = 0, changed = 0;  // nanoseconds since the epoch
    bool operator==(const FileIdentity &o) const {
        return device == o.device && inode == o.inode && size == o.size && modified == o.modified &&
               changed == o.changed;
    }
};

// A read that is skipped when the file there still has a known identity.
struct IdentifiedRead {
    enum Status { Failed, Unchanged, Read } status = Failed;
    MappedBytes text;          // Read: the whole content
    FileIdentity identity;     // Read: of the text read; Unchanged: the known one
    long long readAt = 0;      // Read: the system clock before the read, nanoseconds
    bool coarseTimes = false;  // the file system keeps whole seconds only
};

// As ReadWholeFile, with the same checks; when `known` is the identity of
// the file found there, reads nothing and answers Unchanged.
IdentifiedRead ReadWholeFileUnless(const std::string &path, const std::string &root,
                                   const FileIdentity *known);

// Whether the name path leads to a regular file with the identity known,
// by the one look at the disk that tells.
bool StillSame(const std::string &path, const FileIdentity &known);

// The identity of the regular file called name in the working directory,
// not followed should it be a link; nothing for any other.
std::optional<FileIdentity> IdentityHere(const char *name);

using Edit = std::function<bool(const std::string &old, std::string &text)>;

struct Replacement {
    std::string path;
    std::string root;       // the folder the file must stay within
    bool makeRoot = false;  // a new file may create root when it is missing
};

// Under the file's lock, passes its current text (empty for a new file) to
// edit, which returns false to leave the file alone or fills in the new
// text. Returns false when the file cannot be written; the file is then as
// it was. The new text replaces the file by a rename wherever the
// replacement can keep the file's identity, and is written into the file
// itself where it cannot. A new file appears whole or not at all; missing
// folders are not created, except root when makeRoot says so.
bool ReplaceFile(const Replacement &where, const Edit &edit);

}  // namespace zv::files
