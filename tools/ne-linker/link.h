// From ld's output to a module: the code and data segments, their
// relocation records, the entries and imports; and the refusals.
#pragma once

#include <string>

#include "elfinput.h"
#include "module.h"
#include "tables.h"

namespace ne {

struct LinkOptions {
    bool library = true;
    std::string name, description;
    uint16_t heap = 0, stack = 0;
};

// The symbols that stand for this module's segment selectors.
constexpr const char *kCodeSelector = "__win16_selector_code";
constexpr const char *kDataSelector = "__win16_selector_data";
// The first bytes of the automatic data segment, which are the system's.
constexpr uint32_t kSystemBytes = 16;

Module Link(const ElfImage &elf, const std::vector<ExportRow> &exports, const OrdinalTable &ordinals,
            const LinkOptions &options);

}  // namespace ne
