// Building the module from ld's output. ld has already resolved every
// address inside the module: code and data each start at 0, so a near
// address is the offset in its segment. What it cannot know is left to the
// loader as relocation records: a system function's far address (an
// undefined symbol MODULE.NAME in a 32-bit cell) and a segment's selector
// (the symbols __win16_selector_code and __win16_selector_data in a
// 16-bit field).
#include "link.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "error.h"

namespace ne {

namespace {

constexpr uint32_t kAlloc = 0x2;
constexpr uint16_t kAbsolute = 0xFFF1;

uint16_t Section(const ElfImage &elf, const char *name, bool required) {
    uint16_t i = elf.Find(name);
    if (i == 0 && required) throw LinkError(std::string("the input has no ") + name + " section");
    return i;
}

std::string Hex(uint32_t v) {
    char s[16];
    std::snprintf(s, sizeof s, "0x%X", v);
    return s;
}

}  // namespace

Module Link(const ElfImage &elf, const std::vector<ExportRow> &exports, const OrdinalTable &ordinals,
            const LinkOptions &options) {
    Module m;
    m.library = options.library;
    m.name = options.name;
    m.description = options.description;
    m.heap = options.heap;
    m.stack = options.stack;

    uint16_t text = Section(elf, ".text", true), data = Section(elf, ".data", false),
             bss = Section(elf, ".bss", false);
    for (size_t i = 1; i < elf.sections.size(); ++i) {
        const ElfSection &s = elf.sections[i];
        if ((s.flags & kAlloc) && s.size > 0 && i != text && i != data && i != bss)
            throw LinkError("section " + s.name +
                            " is neither code nor data: the linker script puts it in .text or .data");
    }
    const ElfSection &code = elf.sections[text];
    if (code.type == kSectionNoBits || (data && elf.sections[data].type == kSectionNoBits))
        throw LinkError(".text and .data must hold their bytes in the file");
    if (code.address != 0) throw LinkError(".text starts at " + Hex(code.address) + ", not 0");
    if (code.size > 0x10000)
        throw LinkError("the code segment is " + std::to_string(code.size) + " bytes, over 64 KB");

    Segment codeSegment;
    codeSegment.bytes.assign(elf.bytes.begin() + code.offset, elf.bytes.begin() + code.offset + code.size);
    codeSegment.allocation = code.size;

    Segment dataSegment;
    dataSegment.data = true;
    dataSegment.bytes.assign(kSystemBytes, 0);
    uint32_t dataEnd = kSystemBytes;
    if (data) {
        const ElfSection &d = elf.sections[data];
        if (d.address != 0) throw LinkError(".data starts at " + Hex(d.address) + ", not 0");
        if (d.size < kSystemBytes)
            throw LinkError(".data is shorter than the system's 16 bytes it must begin with");
        dataSegment.bytes.assign(elf.bytes.begin() + d.offset, elf.bytes.begin() + d.offset + d.size);
        for (uint32_t i = 0; i < kSystemBytes; ++i)
            if (dataSegment.bytes[i] != 0)
                throw LinkError(
                    "the first 16 bytes of .data are the system's: the linker script leaves them empty");
        dataEnd = d.size;
    }
    if (bss) {
        const ElfSection &b = elf.sections[bss];
        if (b.size > 0 && b.address < dataEnd)
            throw LinkError(".bss starts at " + Hex(b.address) + ", inside .data");
        if (b.size > 0) dataEnd = b.address + b.size;
    }
    // The automatic data segment holds the data, the stack and the local heap.
    uint32_t dgroup = dataEnd + options.heap + options.stack;
    if (dgroup > 0x10000)
        throw LinkError("the data segment is " + std::to_string(dgroup) + " bytes (data and bss " +
                        std::to_string(dataEnd) + ", heap " + std::to_string(options.heap) + ", stack " +
                        std::to_string(options.stack) + "), over 64 KB");
    dataSegment.allocation = dataEnd;
    for (const ElfSymbol &s : elf.symbols)
        if (data && s.section == data && s.value < kSystemBytes && !s.name.empty())
            throw LinkError("symbol " + s.name +
                            " lies in the first 16 bytes of the data segment, which are the system's");

    // Every undefined symbol must be a system function or a selector.
    std::set<std::string> unresolved;
    for (const ElfSymbol &s : elf.symbols)
        if (s.section == 0 && !s.name.empty() && s.name.find('.') == std::string::npos &&
            s.name != kCodeSelector && s.name != kDataSelector)
            unresolved.insert(s.name);
    if (!unresolved.empty()) {
        std::string list;
        for (const auto &n : unresolved) list += (list.empty() ? "" : ", ") + n;
        throw LinkError("unresolved symbol" + std::string(unresolved.size() > 1 ? "s: " : ": ") + list);
    }

    for (const ElfRelocation &r : elf.relocations) {
        if (r.section != text && r.section != data) continue;
        Segment &target = r.section == text ? codeSegment : dataSegment;
        const ElfSymbol &s = elf.symbols[r.symbol];
        std::string where = std::string(r.section == text ? "code" : "data") + " offset " + Hex(r.offset);
        bool relative = r.type == kR386_PC32 || r.type == kR386_PC16 || r.type == kR386_PC8;
        if (s.section == 0 && !s.name.empty()) {
            auto cell = [&](uint32_t size) -> uint8_t * {
                if (r.offset + size > target.bytes.size())
                    throw LinkError(where + ": a relocation past the segment's data");
                return target.bytes.data() + r.offset;
            };
            Fixup f;
            f.offset = static_cast<uint16_t>(r.offset);
            if (s.name == kCodeSelector || s.name == kDataSelector) {
                if (r.type != kR386_16) throw LinkError(where + ": " + s.name + " fills a 16-bit field only");
                f.kind = Fixup::kSelector;
                f.segment = s.name == kCodeSelector ? 1 : 2;
                uint8_t *p = cell(2);
                if (p[0] || p[1]) throw LinkError(where + ": a selector with an addend");
                p[0] = p[1] = 0xFF;  // the end of this record's chain
            } else {
                size_t dot = s.name.find('.');
                std::string module = s.name.substr(0, dot), function = s.name.substr(dot + 1);
                auto known = ordinals.find({module, function});
                if (known == ordinals.end())
                    throw LinkError("import " + s.name +
                                    ": its ordinal is not in the table of system ordinals");
                if (r.type != kR386_32 || r.section != data)
                    throw LinkError(where + ": import " + s.name +
                                    " is used other than as a 32-bit far pointer cell in data");
                uint8_t *p = cell(4);
                if (p[0] || p[1] || p[2] || p[3])
                    throw LinkError(where + ": import " + s.name + " with an addend");
                p[0] = p[1] = 0xFF;
                auto it = std::find(m.imports.begin(), m.imports.end(), module);
                if (it == m.imports.end()) it = m.imports.insert(m.imports.end(), module);
                f.kind = Fixup::kFarPointer;
                f.import = true;
                f.module = static_cast<uint16_t>(it - m.imports.begin() + 1);
                f.ordinal = known->second;
            }
            if (r.offset > 0xFFFF) throw LinkError(where + ": a relocation past 64 KB");
            target.fixups.push_back(f);
            continue;
        }
        // Near addresses ld has resolved; one segment cannot reach the other
        // by a relative displacement.
        if (relative && s.section != r.section && s.section != kAbsolute)
            throw LinkError(
                where + ": a relative reference to " +
                (s.name.empty() && s.section < elf.sections.size() ? elf.sections[s.section].name : s.name) +
                " in the other segment (code and data are separate segments)");
    }

    // Exports: each row of the table has its entry glue, and the code has
    // no entry glue the table does not list.
    std::set<std::string> listed;
    for (const ExportRow &row : exports) {
        if (row.callback) continue;
        listed.insert(ExportSymbol(row.name));
        const ElfSymbol *found = nullptr;
        for (const ElfSymbol &s : elf.symbols)
            if (s.name == ExportSymbol(row.name) && s.section != 0) found = &s;
        if (!found)
            throw LinkError("export " + row.name + " (ordinal " + std::to_string(row.ordinal) +
                            ") has no entry " + ExportSymbol(row.name) + " in the code");
        if (found->section != text)
            throw LinkError("export " + row.name + ": " + ExportSymbol(row.name) + " is not in the code");
        m.entries.push_back({row.ordinal, row.name, 1, static_cast<uint16_t>(found->value)});
    }
    for (const ElfSymbol &s : elf.symbols)
        if (s.section != 0 && s.name.rfind("Win16Export_", 0) == 0 && !listed.count(s.name))
            throw LinkError("export " + s.name.substr(12) +
                            " is missing from the export table (the code has its entry " + s.name + ")");
    std::sort(m.entries.begin(), m.entries.end(),
              [](const Entry &a, const Entry &b) { return a.ordinal < b.ordinal; });

    if (elf.entry >= code.size) throw LinkError("the entry point " + Hex(elf.entry) + " is not in the code");
    m.entrySegment = 1;
    m.entryOffset = static_cast<uint16_t>(elf.entry);
    m.dataSegment = 2;
    auto byOffset = [](const Fixup &a, const Fixup &b) { return a.offset < b.offset; };
    std::sort(codeSegment.fixups.begin(), codeSegment.fixups.end(), byOffset);
    std::sort(dataSegment.fixups.begin(), dataSegment.fixups.end(), byOffset);
    m.segments.push_back(std::move(codeSegment));
    m.segments.push_back(std::move(dataSegment));
    return m;
}

}  // namespace ne
