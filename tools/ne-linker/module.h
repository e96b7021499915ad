// What the linker writes: a New Executable module as tables of records,
// before it becomes bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ne {

// A relocation record: where in its segment, what kind of address goes
// there, and whose.
struct Fixup {
    enum Kind : uint8_t { kSelector = 2, kFarPointer = 3 };
    Kind kind = kSelector;
    uint16_t offset = 0;
    bool import = false;
    uint16_t module = 0, ordinal = 0;  // an import: module reference (1-based), its ordinal
    uint8_t segment = 0;               // a selector of this module's own segment (1-based)
};

struct Segment {
    bool data = false;
    std::vector<uint8_t> bytes;  // what the file holds; the rest of the allocation is zeros
    uint32_t allocation = 0;     // bytes of memory, at least bytes.size()
    std::vector<Fixup> fixups;
};

struct Entry {
    uint16_t ordinal = 0;
    std::string name;
    uint8_t segment = 0;
    uint16_t offset = 0;
};

struct Resource {
    uint16_t type = 0;  // an integer type
    bool named = false;
    uint16_t id = 0;   // when not named
    std::string name;  // when named, upper case
    uint16_t flags = 0;
    std::vector<uint8_t> data;
};

struct Module {
    bool library = true;
    std::string name;         // the module name, upper case
    std::string description;  // the first non-resident name
    std::vector<Segment> segments;
    uint8_t dataSegment = 0;  // the automatic data segment (1-based)
    uint16_t heap = 0, stack = 0;
    uint8_t entrySegment = 0;
    uint16_t entryOffset = 0;
    std::vector<Entry> entries;  // in ordinal order
    std::vector<std::string> imports;
    std::vector<Resource> resources;
};

// The NE header's program and application flags for the module, and a
// segment's flags in the segment table.
uint16_t HeaderFlags(const Module &m);
uint16_t SegmentFlags(const Segment &s);

// The whole file: the MZ stub, the NE header and tables, the segments with
// their relocation records and the resources.
std::vector<uint8_t> WriteNewExecutable(const Module &m);

}  // namespace ne
