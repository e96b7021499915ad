// Recently read profile files kept parsed, with an index of their sections
// and keys, and used again only while the file on disk is the same one.
#pragma once

#include "mappedbuffer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zv::profiles {

// A profile file's text (a file with a byte-order mark: the ANSI text it
// reads as) and an index of it, for the first section of each name the
// first entry of each key in it: what the text reader finds. The
// index holds offsets into the text, never copies of it, so a copy takes
// about as much memory again as the file at most (2.3 times the file in all
// for a file of nothing but one-key sections).
class ParsedProfile {
public:
    // Keeps text and indexes it; std::bad_alloc when memory runs out.
    explicit ParsedProfile(files::MappedBytes text);
    explicit ParsedProfile(std::string_view text);
    std::string_view text() const { return {static_cast<const char *>(text_.data()), text_.size()}; }
    std::optional<std::string_view> Find(std::string_view section, std::string_view key) const;
    // The memory the copy holds, text and index.
    size_t Footprint() const;

private:
    // Open addressing over names: a slot holds where a line starts, plus
    // one (0 for a free slot), and the hash of its name. It grows as names
    // come, so its size follows the names a file has, not its lines.
    struct Slot {
        uint32_t line, hash;
    };
    class Table {
    public:
        bool Start(size_t expected, size_t limit);
        size_t First(uint32_t hash) const { return size_t((hash * 0x9E3779B1u) >> (32 - bits_)); }
        size_t Next(size_t i) const { return (i + 1) & (slots_.size() - 1); }
        const Slot &operator[](size_t i) const { return slots_[i]; }
        // Puts slot into the free slot i found by probing; false when the
        // table ran out of memory to grow.
        bool Put(size_t i, Slot slot);
        const Slot *Address(uint32_t hash) const { return &slots_[First(hash)]; }
        size_t Footprint() const { return slots_.Footprint(); }

    private:
        files::MappedArray<Slot> slots_;
        unsigned bits_ = 0;
        size_t used_ = 0;
    };
    void Index();
    // The name of the section the line at `at` belongs to ("" before the first header).
    std::string_view SectionOf(uint32_t at) const;

    files::MappedBytes text_;
    files::MappedArray<uint32_t> headers_;  // the first header of each name, in file order
    size_t headerCount_ = 0;
    Table entries_;  // over (section, key)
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

// Drops the copy kept of that file (after this process changed it).
void Forget(const std::string &path, const std::string &root);

// How many files are kept (for tests).
size_t KeptFiles();

}  // namespace zv::profiles
