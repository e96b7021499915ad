// Reading a compiled resource file (.res): a run of entries, each a header
// naming its type and name (a number or a UTF-16 text) and its data.
#ifndef ZV_WIN16_RESFILE_H
#define ZV_WIN16_RESFILE_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace zvres {

// A resource type or name: a number, or a text compared without case.
struct ResId {
    bool isNumber = true;
    uint16_t number = 0;
    std::string text;  // ASCII upper case
    static ResId FromNumber(uint16_t n) { return ResId{true, n, {}}; }
    static ResId FromText(const char *t);
};

struct ResData {
    const unsigned char *data = nullptr;
    uint32_t size = 0;
};

// The first resource of that type and name in the blob; data is null when
// there is none or the blob is malformed.
ResData FindResourceData(const unsigned char *blob, size_t blobSize, const ResId &type, const ResId &name);

// Text `id` of a string table as ANSI (Windows-1252) bytes; false when the
// table has no such text.
bool FindStringResource(const unsigned char *blob, size_t blobSize, uint16_t id, std::string &text);

}  // namespace zvres

#endif
