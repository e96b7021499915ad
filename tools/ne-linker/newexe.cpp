// Laying out a New Executable file: the MZ stub that tells DOS users what
// the file is, the NE header, its tables in the customary order (segment,
// resource, resident names, module references, imported names, entries,
// non-resident names), then each segment followed by its relocation
// records, then the resources, all at 16-byte sectors.
#include <algorithm>
#include <map>

#include "error.h"
#include "module.h"

namespace ne {

namespace {

constexpr unsigned kShift = 4;  // sectors of 16 bytes
constexpr uint32_t kNeOffset = 0x80;

// Program flags (low byte): data type, protected mode only, 386 code.
constexpr uint16_t kSingleData = 0x0001, kMultipleData = 0x0002, kProtectedMode = 0x0008, k386 = 0x0040;
// Application flags (high byte): uses the Windows API; a library.
constexpr uint16_t kWindowsApi = 0x0300, kLibrary = 0x8000;
// Segment flags.
constexpr uint16_t kSegData = 0x0001, kSegPreload = 0x0040, kSegRelocations = 0x0100;
constexpr uint16_t kWindows310 = 0x030A;
constexpr uint8_t kTargetWindows = 2;
constexpr uint8_t kEntryExported = 0x01, kEntrySharedData = 0x02;

struct Out {
    std::vector<uint8_t> b;
    void U8(unsigned v) { b.push_back(static_cast<uint8_t>(v)); }
    void U16(unsigned v) {
        U8(v & 0xFF);
        U8((v >> 8) & 0xFF);
    }
    void U32(uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void Bytes(const std::vector<uint8_t> &v) { b.insert(b.end(), v.begin(), v.end()); }
    void Counted(const std::string &s) {
        if (s.size() > 255) throw LinkError("name '" + s.substr(0, 40) + "...' is longer than 255 bytes");
        U8(static_cast<unsigned>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
    }
    void Align(unsigned shift) {
        while (b.size() % (1u << shift)) U8(0);
    }
    void Put16(size_t at, unsigned v) {
        b[at] = static_cast<uint8_t>(v & 0xFF);
        b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    }
    void Put32(size_t at, uint32_t v) {
        Put16(at, v & 0xFFFF);
        Put16(at + 2, v >> 16);
    }
};

// The DOS program of the stub: prints its message and exits with 1.
std::vector<uint8_t> Stub() {
    static const char kMessage[] = "This program requires Microsoft Windows.\r\n$";
    Out o;
    o.U8('M');
    o.U8('Z');
    size_t code = 0x40;
    size_t total = code + 14 + sizeof kMessage - 1;
    o.U16(total % 512);          // bytes in the last page
    o.U16((total + 511) / 512);  // pages
    o.U16(0);                    // relocations
    o.U16(4);                    // header paragraphs
    o.U16(0);                    // minimum extra paragraphs
    o.U16(0xFFFF);               // maximum extra paragraphs
    o.U16(0);                    // SS
    o.U16(0xB8);                 // SP
    o.U16(0);                    // checksum
    o.U16(0);                    // IP
    o.U16(0);                    // CS
    o.U16(0x40);                 // relocation table: 0x40 or above marks a new executable
    while (o.b.size() < 0x3C) o.U8(0);
    o.U32(kNeOffset);
    // push cs; pop ds; mov dx, message; mov ah, 9; int 21h; mov ax, 4C01h; int 21h
    const uint8_t program[] = {0x0E, 0x1F, 0xBA, 0x0E, 0x00, 0xB4, 0x09,
                               0xCD, 0x21, 0xB8, 0x01, 0x4C, 0xCD, 0x21};
    o.b.insert(o.b.end(), program, program + sizeof program);
    o.b.insert(o.b.end(), kMessage, kMessage + sizeof kMessage - 1);
    while (o.b.size() < kNeOffset) o.U8(0);
    return o.b;
}

std::vector<uint8_t> EntryTable(const Module &m) {
    Out o;
    std::vector<Entry> entries = m.entries;
    std::sort(entries.begin(), entries.end(),
              [](const Entry &a, const Entry &b) { return a.ordinal < b.ordinal; });
    uint16_t next = 1;
    size_t i = 0;
    while (i < entries.size()) {
        // Ordinals no entry uses: bundles of empty entries.
        while (next < entries[i].ordinal) {
            unsigned gap = std::min<unsigned>(255, entries[i].ordinal - next);
            o.U8(gap);
            o.U8(0);
            next = static_cast<uint16_t>(next + gap);
        }
        // A bundle of consecutive ordinals in one fixed segment.
        size_t j = i;
        while (j < entries.size() && j - i < 255 && entries[j].ordinal == next + (j - i) &&
               entries[j].segment == entries[i].segment)
            ++j;
        o.U8(static_cast<unsigned>(j - i));
        o.U8(entries[i].segment);
        for (size_t k = i; k < j; ++k) {
            o.U8(kEntryExported | kEntrySharedData);
            o.U16(entries[k].offset);
        }
        next = static_cast<uint16_t>(next + (j - i));
        i = j;
    }
    o.U8(0);
    return o.b;
}

std::vector<uint8_t> Relocations(const Segment &s) {
    Out o;
    o.U16(static_cast<unsigned>(s.fixups.size()));
    for (const Fixup &f : s.fixups) {
        o.U8(f.kind);
        o.U8(f.import ? 1 : 0);  // an import by ordinal, or a reference into this module
        o.U16(f.offset);
        if (f.import) {
            o.U16(f.module);
            o.U16(f.ordinal);
        } else {
            o.U8(f.segment);
            o.U8(0);
            o.U16(0);
        }
    }
    return o.b;
}

}  // namespace

uint16_t HeaderFlags(const Module &m) {
    return static_cast<uint16_t>((m.library ? kLibrary | kSingleData : kMultipleData) | kWindowsApi |
                                 kProtectedMode | k386);
}

uint16_t SegmentFlags(const Segment &s) {
    return static_cast<uint16_t>((s.data ? kSegData : 0) | kSegPreload |
                                 (s.fixups.empty() ? 0 : kSegRelocations));
}

std::vector<uint8_t> WriteNewExecutable(const Module &m) {
    Out f;
    f.Bytes(Stub());
    size_t ne = f.b.size();
    f.b.resize(ne + 0x40, 0);

    // Segment table, filled in once the segments have their places.
    size_t segmentTable = f.b.size();
    f.b.resize(segmentTable + 8 * m.segments.size(), 0);

    // Resource table: the sector shift, a record a type with its names'
    // records, the end mark, then the names.
    size_t resourceTable = f.b.size();
    std::map<uint16_t, std::vector<size_t>> byType;
    for (size_t i = 0; i < m.resources.size(); ++i) byType[m.resources[i].type].push_back(i);
    std::vector<size_t> nameInfo(m.resources.size());
    std::vector<size_t> nameIdAt;
    if (!m.resources.empty()) {
        f.U16(kShift);
        for (const auto &[type, list] : byType) {
            f.U16(0x8000 | type);
            f.U16(static_cast<unsigned>(list.size()));
            f.U32(0);
            for (size_t i : list) {
                nameInfo[i] = f.b.size();
                const Resource &r = m.resources[i];
                f.U16(0);  // offset, filled in below
                f.U16(0);  // length
                f.U16(r.flags);
                f.U16(r.named ? 0 : 0x8000 | r.id);
                f.U16(0);
                f.U16(0);
            }
        }
        f.U16(0);
        for (size_t i = 0; i < m.resources.size(); ++i) {
            if (!m.resources[i].named) continue;
            f.Put16(nameInfo[i] + 6, static_cast<unsigned>(f.b.size() - resourceTable));
            f.Counted(m.resources[i].name);
        }
        f.U8(0);
    }

    size_t residentNames = f.b.size();
    f.Counted(m.name);
    f.U16(0);
    for (const Entry &e : m.entries) {
        f.Counted(e.name);
        f.U16(e.ordinal);
    }
    f.U8(0);

    size_t moduleRefs = f.b.size();
    f.b.resize(moduleRefs + 2 * m.imports.size(), 0);
    size_t importedNames = f.b.size();
    f.U8(0);
    for (size_t i = 0; i < m.imports.size(); ++i) {
        f.Put16(moduleRefs + 2 * i, static_cast<unsigned>(f.b.size() - importedNames));
        f.Counted(m.imports[i]);
    }

    size_t entryTable = f.b.size();
    std::vector<uint8_t> entries = EntryTable(m);
    f.Bytes(entries);

    size_t nonResident = f.b.size();
    f.Counted(m.description);
    f.U16(0);
    f.U8(0);
    size_t nonResidentSize = f.b.size() - nonResident;

    for (size_t i = 0; i < m.segments.size(); ++i) {
        const Segment &s = m.segments[i];
        if (s.bytes.size() > 0x10000 || s.allocation > 0x10000)
            throw LinkError("segment " + std::to_string(i + 1) + " is over 64 KB");
        uint16_t flags = SegmentFlags(s);
        size_t at = segmentTable + 8 * i;
        if (!s.bytes.empty() || !s.fixups.empty()) {
            f.Align(kShift);
            f.Put16(at, static_cast<unsigned>(f.b.size() >> kShift));
            f.Bytes(s.bytes);
            if (!s.fixups.empty()) f.Bytes(Relocations(s));
        }
        f.Put16(at + 2, s.bytes.size() & 0xFFFF);
        f.Put16(at + 4, flags);
        f.Put16(at + 6, s.allocation & 0xFFFF);
    }
    for (size_t i = 0; i < m.resources.size(); ++i) {
        f.Align(kShift);
        f.Put16(nameInfo[i], static_cast<unsigned>(f.b.size() >> kShift));
        f.Put16(nameInfo[i] + 2, static_cast<unsigned>((m.resources[i].data.size() + 15) >> kShift));
        f.Bytes(m.resources[i].data);
    }
    f.Align(kShift);
    if (f.b.size() >> kShift > 0xFFFF) throw LinkError("the file is too large for 16-bit sector offsets");

    auto rel = [&](size_t at) { return static_cast<unsigned>(at - ne); };
    f.b[ne] = 'N';
    f.b[ne + 1] = 'E';
    f.b[ne + 2] = 5;  // linker version 5.1, that of the Windows 3.1 tools
    f.b[ne + 3] = 1;
    f.Put16(ne + 0x04, rel(entryTable));
    f.Put16(ne + 0x06, static_cast<unsigned>(entries.size()));
    f.Put32(ne + 0x08, 0);
    f.Put16(ne + 0x0C, HeaderFlags(m));
    f.Put16(ne + 0x0E, m.dataSegment);
    f.Put16(ne + 0x10, m.heap);
    f.Put16(ne + 0x12, m.stack);
    f.Put16(ne + 0x14, m.entryOffset);
    f.Put16(ne + 0x16, m.entrySegment);
    f.Put16(ne + 0x18, 0);  // SP 0: the top of the data segment, below the heap
    f.Put16(ne + 0x1A, m.library ? 0 : m.dataSegment);
    f.Put16(ne + 0x1C, static_cast<unsigned>(m.segments.size()));
    f.Put16(ne + 0x1E, static_cast<unsigned>(m.imports.size()));
    f.Put16(ne + 0x20, static_cast<unsigned>(nonResidentSize));
    f.Put16(ne + 0x22, rel(segmentTable));
    f.Put16(ne + 0x24, rel(resourceTable));
    f.Put16(ne + 0x26, rel(residentNames));
    f.Put16(ne + 0x28, rel(moduleRefs));
    f.Put16(ne + 0x2A, rel(importedNames));
    f.Put32(ne + 0x2C, static_cast<uint32_t>(nonResident));
    f.Put16(ne + 0x30, 0);  // no moveable entries
    f.Put16(ne + 0x32, kShift);
    f.Put16(ne + 0x34, 0);
    f.b[ne + 0x36] = kTargetWindows;
    f.b[ne + 0x37] = 0;
    f.Put16(ne + 0x3E, kWindows310);
    return f.b;
}

}  // namespace ne
