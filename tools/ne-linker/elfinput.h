// The one input of the linker: an i386 ELF file that ld linked with the
// code and the data each at address 0 and --emit-relocs, so that its
// relocations still say where the system's addresses go.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ne {

struct ElfSection {
    std::string name;
    uint32_t type = 0, flags = 0, address = 0, size = 0, offset = 0, link = 0, info = 0;
};

struct ElfSymbol {
    std::string name;
    uint32_t value = 0;
    uint16_t section = 0;  // 0: undefined
    uint8_t binding = 0;
};

struct ElfRelocation {
    uint16_t section = 0;  // the section the relocation patches
    uint32_t offset = 0;   // from the start of that section
    uint8_t type = 0;
    uint32_t symbol = 0;
};

struct ElfImage {
    std::vector<uint8_t> bytes;
    std::vector<ElfSection> sections;
    std::vector<ElfSymbol> symbols;
    std::vector<ElfRelocation> relocations;
    uint32_t entry = 0;

    // The index of the section of that name, or 0.
    uint16_t Find(const std::string &name) const;
};

constexpr uint32_t kSectionNoBits = 8;
constexpr uint8_t kR386_32 = 1, kR386_PC32 = 2, kR386_16 = 20, kR386_PC16 = 21, kR386_8 = 22, kR386_PC8 = 23;

// Reads and checks the file; throws LinkError naming what is wrong.
ElfImage ReadElf(const std::string &path);

}  // namespace ne
