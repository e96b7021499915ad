// Entries of compiled resource data, read with every offset checked against
// the end of the data.
#include "core/resfile.h"

#include <cstdlib>

#include "core/cp1252.h"

namespace core::res {

namespace {

constexpr uint16_t kOrdinalMark = 0xFFFF;

std::string Folded(std::string name) {
    for (char &c : name) c = static_cast<char>(cp1252::Upper(static_cast<unsigned char>(c)));
    return name;
}

// A type or name field: the ordinal mark and an ordinal, or a UTF-16 name.
bool ReadId(Reader &r, Id *id) {
    uint16_t unit;
    if (!r.Word(&unit)) return false;
    if (unit == kOrdinalMark) {
        id->isOrdinal = true;
        return r.Word(&id->ordinal);
    }
    id->isOrdinal = false;
    id->name.clear();
    while (unit != 0) {
        id->name.push_back(static_cast<char>(cp1252::Upper(cp1252::FromUnicode(unit))));
        if (!r.Word(&unit)) return false;
    }
    return true;
}

}  // namespace

Id Id::Ordinal(uint16_t n) {
    Id id;
    id.isOrdinal = true;
    id.ordinal = n;
    return id;
}

Id Id::Name(const char *ansi) {
    Id id;
    id.name = Folded(ansi);
    return id;
}

std::optional<Id> Id::FromArgument(const char *nameOrOrdinal) {
    uintptr_t value = reinterpret_cast<uintptr_t>(nameOrOrdinal);
    if (value >> 16 == 0) {
        if (value == 0) return std::nullopt;
        return Ordinal(static_cast<uint16_t>(value));
    }
    // "#123" names ordinal 123, as with the resource compiler.
    if (nameOrOrdinal[0] == '#')
        return Ordinal(static_cast<uint16_t>(std::strtoul(nameOrOrdinal + 1, nullptr, 10)));
    return Name(nameOrOrdinal);
}

bool Id::operator==(const Id &other) const {
    return isOrdinal == other.isOrdinal && (isOrdinal ? ordinal == other.ordinal : name == other.name);
}

bool Reader::Word(uint16_t *v) {
    if (pos > size || size - pos < 2) return false;
    *v = static_cast<uint16_t>(base[pos] | (base[pos + 1] << 8));
    pos += 2;
    return true;
}

bool Reader::Dword(uint32_t *v) {
    uint16_t lo, hi;
    if (!Word(&lo) || !Word(&hi)) return false;
    *v = lo | (static_cast<uint32_t>(hi) << 16);
    return true;
}

bool Reader::Text(std::string *utf8) {
    utf8->clear();
    for (;;) {
        uint16_t c;
        if (!Word(&c)) return false;
        if (c == 0) return true;
        char32_t cp = c;
        if (c >= 0xD800 && c < 0xDC00) {
            uint16_t lo;
            if (!Word(&lo)) return false;
            cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (lo - 0xDC00);
        }
        cp1252::AppendUtf8(*utf8, cp);
    }
}

bool ReadEntries(const uint8_t *image, size_t size, std::vector<Entry> *entries) {
    size_t pos = 0;
    while (pos < size) {
        // The header: data size, header size, type, name, then fixed fields.
        Reader r{image, size, pos};
        uint32_t dataSize, headerSize;
        if (!r.Dword(&dataSize) || !r.Dword(&headerSize)) return false;
        if (headerSize < 8 || headerSize > size - pos || dataSize > size - pos - headerSize) return false;
        r.size = pos + headerSize;
        Entry entry;
        if (!ReadId(r, &entry.type) || !ReadId(r, &entry.name)) return false;
        r.AlignDword();
        uint32_t dataVersion, version, characteristics;
        uint16_t memoryFlags;
        if (!r.Dword(&dataVersion) || !r.Word(&memoryFlags) || !r.Word(&entry.language) ||
            !r.Dword(&version) || !r.Dword(&characteristics))
            return false;
        entry.data = image + pos + headerSize;
        entry.size = dataSize;
        if (!(dataSize == 0 && entry.type.isOrdinal && entry.type.ordinal == 0)) entries->push_back(entry);
        pos = (pos + headerSize + dataSize + 3) & ~size_t(3);
    }
    return true;
}

const Entry *FindEntry(const std::vector<Entry> &entries, const Id &type, const Id &name,
                       std::optional<uint16_t> language) {
    const Entry *any = nullptr;
    for (const Entry &e : entries) {
        if (!(e.type == type) || !(e.name == name)) continue;
        if (!language || e.language == *language) return &e;
        if (!any) any = &e;
    }
    return any;
}

bool FindString(const std::vector<Entry> &entries, uint16_t id, std::string *ansi) {
    // Texts are kept in blocks of 16; block b holds the texts 16 (b - 1) to 16 b - 1.
    const Entry *block =
        FindEntry(entries, Id::Ordinal(kTypeString), Id::Ordinal(static_cast<uint16_t>((id >> 4) + 1)));
    if (!block) return false;
    Reader r{block->data, block->size};
    for (unsigned i = 0; i < 16; ++i) {
        uint16_t length;
        if (!r.Word(&length) || length > (r.size - r.pos) / 2) return false;
        if (i == (id & 15u)) {
            ansi->clear();
            for (uint16_t k = 0, unit; k < length && r.Word(&unit); ++k)
                ansi->push_back(char(cp1252::FromUnicode(unit)));
            return length > 0;
        }
        r.pos += 2u * length;
    }
    return false;
}

}  // namespace core::res
