// Reading compiled resource data (.res): a run of entries, each a header
// naming its type, name and language, then its data. Every offset is checked
// against the end of the data, so damaged data is refused, never overread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace core::res {

constexpr uint16_t kTypeMenu = 4;
constexpr uint16_t kTypeDialog = 5;
constexpr uint16_t kTypeString = 6;

// A resource type or name: a 16-bit ordinal, or a name, kept in
// Windows-1252 upper case since names match without regard to case.
struct Id {
    bool isOrdinal = false;
    uint16_t ordinal = 0;
    std::string name;

    static Id Ordinal(uint16_t n);
    static Id Name(const char *ansi);
    // What a caller passes for a type or name: an ordinal made with
    // MAKEINTRESOURCE, "#123" for ordinal 123, or a name. Null is no id.
    static std::optional<Id> FromArgument(const char *nameOrOrdinal);

    bool operator==(const Id &other) const;
};

struct Entry {
    Id type, name;
    uint16_t language = 0;
    const uint8_t *data = nullptr;
    size_t size = 0;
};

// Little-endian fields of resource data; a read past the end fails.
struct Reader {
    const uint8_t *base;
    size_t size;
    size_t pos = 0;

    bool Word(uint16_t *v);
    bool Dword(uint32_t *v);
    // A NUL-terminated UTF-16 text, as UTF-8.
    bool Text(std::string *utf8);
    void AlignDword() { pos = (pos + 3) & ~size_t(3); }
};

// Appends the entries of a .res image (without the empty entry that marks
// the format). False when the image is damaged; the entries before the
// damage are kept.
bool ReadEntries(const uint8_t *image, size_t size, std::vector<Entry> *entries);

// The first entry of that type and name; with a language, the entry in that
// language if there is one. Null when there is none.
const Entry *FindEntry(const std::vector<Entry> &entries, const Id &type, const Id &name,
                       std::optional<uint16_t> language = std::nullopt);

// Text `id` of the string tables, in Windows-1252 ('?' for a character the
// code page lacks); false when the tables have no such text or it is empty.
bool FindString(const std::vector<Entry> &entries, uint16_t id, std::string *ansi);

}  // namespace core::res
