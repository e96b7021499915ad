// The linker's two tables, tab-separated with # comments: a module's
// exports (ordinal, NAME, arguments, result, C function) and the system's
// ordinals (MODULE, NAME, ordinal). An export row whose ordinal is - is a
// callback: it gets the same entry glue but no place in the entry table,
// for a procedure the module hands the system itself (a dialog procedure).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ne {

struct ExportRow {
    uint16_t ordinal = 0;  // 0 for a callback
    bool callback = false;
    std::string name;       // upper case, as hosts look it up
    std::string arguments;  // w and d letters, left to right; empty for none
    char result = 'w';      // w (AX) or d (DX:AX)
    std::string function;   // the C function the glue calls
};

// The export table, checked: ordinals 1..65535 and names each once.
std::vector<ExportRow> ReadExports(const std::string &path);

// (MODULE, NAME) -> ordinal.
using OrdinalTable = std::map<std::pair<std::string, std::string>, uint16_t>;
OrdinalTable ReadOrdinals(const std::string &path);

// The symbol of an export's entry glue (Win16Export_NAME), or of a
// callback's (Win16Callback_NAME).
std::string ExportSymbol(const std::string &name);
std::string EntrySymbol(const ExportRow &row);

}  // namespace ne
