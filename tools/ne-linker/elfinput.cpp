// Reading ld's ELF output: the section headers, the symbol table and the
// REL sections, every offset checked against the file's size.
#include "elfinput.h"

#include <fstream>
#include <iterator>

#include "error.h"

namespace ne {

namespace {

constexpr uint32_t kSymTab = 2, kRel = 9, kRela = 4;

struct Bytes {
    const std::vector<uint8_t> &data;
    const std::string &path;

    void Need(uint64_t offset, uint64_t size) const {
        if (offset + size > data.size()) throw LinkError(path + ": the ELF file is cut short");
    }
    uint16_t U16(uint64_t at) const {
        Need(at, 2);
        return static_cast<uint16_t>(data[at] | data[at + 1] << 8);
    }
    uint32_t U32(uint64_t at) const { return U16(at) | static_cast<uint32_t>(U16(at + 2)) << 16; }
    std::string Text(uint64_t at, uint64_t end) const {
        std::string s;
        for (;; ++at) {
            if (at >= end || at >= data.size()) throw LinkError(path + ": a name runs past its string table");
            if (data[at] == 0) return s;
            s.push_back(static_cast<char>(data[at]));
        }
    }
};

}  // namespace

uint16_t ElfImage::Find(const std::string &name) const {
    for (size_t i = 1; i < sections.size(); ++i)
        if (sections[i].name == name) return static_cast<uint16_t>(i);
    return 0;
}

ElfImage ReadElf(const std::string &path) {
    ElfImage image;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw LinkError(path + ": cannot be read");
    image.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    Bytes b{image.bytes, path};
    b.Need(0, 52);
    const auto &d = image.bytes;
    if (!(d[0] == 0x7F && d[1] == 'E' && d[2] == 'L' && d[3] == 'F'))
        throw LinkError(path + ": not an ELF file");
    if (d[4] != 1 || d[5] != 1 || b.U16(18) != 3)
        throw LinkError(path + ": not a 32-bit little-endian i386 ELF file (link with ld -m elf_i386)");
    if (b.U16(16) != 2)
        throw LinkError(path + ": not a linked executable (a final ld link is needed, not -r)");
    image.entry = b.U32(24);
    uint32_t shoff = b.U32(32);
    uint16_t shentsize = b.U16(46), shnum = b.U16(48), shstrndx = b.U16(50);
    if (shentsize < 40 || shnum == 0 || shstrndx >= shnum) throw LinkError(path + ": bad section headers");
    b.Need(shoff, uint64_t(shnum) * shentsize);
    for (uint16_t i = 0; i < shnum; ++i) {
        uint64_t h = shoff + uint64_t(i) * shentsize;
        ElfSection s;
        s.name = std::to_string(b.U32(h));  // resolved below
        s.type = b.U32(h + 4);
        s.flags = b.U32(h + 8);
        s.address = b.U32(h + 12);
        s.offset = b.U32(h + 16);
        s.size = b.U32(h + 20);
        s.link = b.U32(h + 24);
        s.info = b.U32(h + 28);
        if (s.type != kSectionNoBits) b.Need(s.offset, s.size);
        image.sections.push_back(s);
    }
    const ElfSection &names = image.sections[shstrndx];
    for (auto &s : image.sections)
        s.name = b.Text(names.offset + std::stoul(s.name), names.offset + names.size);

    uint16_t symtab = 0;
    for (size_t i = 0; i < image.sections.size(); ++i)
        if (image.sections[i].type == kSymTab) symtab = static_cast<uint16_t>(i);
    if (symtab == 0) throw LinkError(path + ": has no symbol table (do not strip it)");
    const ElfSection &st = image.sections[symtab];
    if (st.link >= image.sections.size()) throw LinkError(path + ": bad symbol table");
    const ElfSection &strings = image.sections[st.link];
    for (uint32_t at = st.offset; at + 16 <= st.offset + st.size; at += 16) {
        ElfSymbol sym;
        sym.name = b.Text(strings.offset + b.U32(at), strings.offset + strings.size);
        sym.value = b.U32(at + 4);
        sym.binding = static_cast<uint8_t>(d[at + 12] >> 4);
        sym.section = b.U16(at + 14);
        image.symbols.push_back(sym);
    }
    for (const auto &s : image.sections) {
        if (s.type == kRela) throw LinkError(path + ": RELA relocations; link for i386 (ld -m elf_i386)");
        if (s.type != kRel) continue;
        if (s.info >= image.sections.size())
            throw LinkError(path + ": a relocation section patches no section");
        for (uint32_t at = s.offset; at + 8 <= s.offset + s.size; at += 8) {
            ElfRelocation r;
            r.section = static_cast<uint16_t>(s.info);
            r.offset = b.U32(at) - image.sections[s.info].address;
            uint32_t info = b.U32(at + 4);
            r.type = static_cast<uint8_t>(info & 0xFF);
            r.symbol = info >> 8;
            if (r.symbol >= image.symbols.size())
                throw LinkError(path + ": a relocation names a symbol past the table");
            image.relocations.push_back(r);
        }
    }
    return image;
}

}  // namespace ne
