// Entries of a compiled resource file, found with every offset checked
// against the blob's end.
#include "resfile.h"

#include <cstring>

namespace zvres {

namespace {

constexpr uint16_t kStringType = 6;
constexpr uint16_t kOrdinalMark = 0xFFFF;

uint16_t ReadWord(const unsigned char *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t ReadDword(const unsigned char *p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Reads a type or name field at pos within [0, end); advances pos past it.
bool ReadId(const unsigned char *blob, size_t end, size_t &pos, ResId &id) {
    if (pos + 2 > end) return false;
    if (ReadWord(blob + pos) == kOrdinalMark) {
        if (pos + 4 > end) return false;
        id = ResId::FromNumber(ReadWord(blob + pos + 2));
        pos += 4;
        return true;
    }
    id.isNumber = false;
    id.text.clear();
    for (;;) {
        if (pos + 2 > end) return false;
        uint16_t unit = ReadWord(blob + pos);
        pos += 2;
        if (unit == 0) return true;
        id.text.push_back(unit < 0x80 ? AsciiUpper(static_cast<char>(unit)) : '?');
    }
}

bool SameId(const ResId &a, const ResId &b) {
    return a.isNumber == b.isNumber && (a.isNumber ? a.number == b.number : a.text == b.text);
}

// Windows-1252 bytes 0x80-0x9F and the characters they stand for.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char ToAnsi(uint16_t unit) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<char>(unit);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == unit) return static_cast<char>(0x80 + i);
    return '?';
}

}  // namespace

ResId ResId::FromText(const char *t) {
    ResId id;
    id.isNumber = false;
    for (; *t; ++t) id.text.push_back(AsciiUpper(*t));
    return id;
}

ResData FindResourceData(const unsigned char *blob, size_t blobSize, const ResId &type, const ResId &name) {
    size_t pos = 0;
    while (blob && pos + 8 <= blobSize) {
        uint32_t dataSize = ReadDword(blob + pos);
        uint32_t headerSize = ReadDword(blob + pos + 4);
        if (headerSize < 8 || headerSize > blobSize - pos || dataSize > blobSize - pos - headerSize) break;
        size_t field = pos + 8, headerEnd = pos + headerSize;
        ResId entryType, entryName;
        if (ReadId(blob, headerEnd, field, entryType) && ReadId(blob, headerEnd, field, entryName) &&
            SameId(entryType, type) && SameId(entryName, name))
            return ResData{blob + headerEnd, dataSize};
        pos = (headerEnd + dataSize + 3) & ~static_cast<size_t>(3);
    }
    return ResData{};
}

bool FindStringResource(const unsigned char *blob, size_t blobSize, uint16_t id, std::string &text) {
    // Texts are kept in blocks of 16; block b holds the texts 16 (b - 1) to 16 b - 1.
    ResData block = FindResourceData(blob, blobSize, ResId::FromNumber(kStringType),
                                     ResId::FromNumber(static_cast<uint16_t>((id >> 4) + 1)));
    if (!block.data) return false;
    size_t pos = 0;
    for (unsigned i = 0; i < 16; ++i) {
        if (pos + 2 > block.size) return false;
        uint16_t length = ReadWord(block.data + pos);
        pos += 2;
        if (length > (block.size - pos) / 2) return false;
        if (i == (id & 15u)) {
            text.clear();
            for (uint16_t k = 0; k < length; ++k) text.push_back(ToAnsi(ReadWord(block.data + pos + 2u * k)));
            return length > 0;
        }
        pos += 2u * length;
    }
    return false;
}

}  // namespace zvres
