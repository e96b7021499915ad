// Recently read profile files kept parsed, with an index of their sections
// and keys, and used again only while the file on disk is the same one.
#pragma once

#include "mappedbuffer.h"

#include "core/ini_index.h"

#include <memory>
#include <string>
#include <string_view>

namespace zv::profiles {

// A profile file's text (a file with a byte-order mark: the ANSI text it
// reads as) and the core's index of it, its tables in whole pages.
class ParsedProfile {
public:
    // Keeps text and indexes it; std::bad_alloc when memory runs out.
    explicit ParsedProfile(files::MappedBytes text);
    explicit ParsedProfile(std::string_view text);
    std::string_view text() const { return {static_cast<const char *>(text_.data()), text_.size()}; }
    const core::ini::Index &index() const { return index_; }
    // The memory the copy holds, text and index.
    size_t Footprint() const { return text_.Footprint() + index_.Footprint(); }

private:
    files::MappedBytes text_;
    core::ini::Index index_;
};

// The budget of the kept copies, all together; a larger copy is not kept.
constexpr size_t KeptBytes = size_t(64) << 20;

// The file at path beneath root, parsed: the kept copy while the file there
// has the identity it had when read, otherwise read again; null when it
// cannot be read.
std::shared_ptr<const ParsedProfile> ReadParsed(const std::string &path, const std::string &root);

// The copy kept of the file at path beneath root while the name leads to
// the very file it was read from, unchanged; null otherwise. Only a read
// through ReadParsed checks where a name leads, so the copy answers a name
// whose links still lead to that file.
std::shared_ptr<const ParsedProfile> ReadKept(const std::string &path, const std::string &root);

// The copy kept of the file called name in the working directory (a name
// of NameInWorkingDirectory's), when it is there unchanged: the kept file
// with that file's identity, by one look at the disk.
std::shared_ptr<const ParsedProfile> ReadKeptHere(std::string_view name);

// Drops the copy kept of that file (after this process changed it).
void Forget(const std::string &path, const std::string &root);

// How many files are kept (for tests).
size_t KeptFiles();

}  // namespace zv::profiles
