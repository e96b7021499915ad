// One entry a row: FAR PASCAL pushes the arguments left to right, so the
// last one is nearest the return address; the C function (cdecl) gets them
// in their order, each in a 32-bit slot, the last pushed first.
#include "exportglue.h"

namespace ne {

std::string ExportGlue(const std::vector<ExportRow> &exports, const std::string &tableName) {
    std::string out = "; The FAR PASCAL entries of the exports in " + tableName +
                      ", written by ne-linker glue.\n%include \"export.inc\"\n";
    for (const ExportRow &row : exports) {
        unsigned bytes = 0;
        for (char a : row.arguments) bytes += a == 'd' ? 4 : 2;
        out += "\nWIN16_ENTRY " + EntrySymbol(row) + ", " + std::to_string(bytes) + ", " + row.result + "\n";
        // The rightmost argument lies at offset 0 above the return address.
        unsigned offset = 0;
        for (size_t i = row.arguments.size(); i-- > 0;) {
            out += std::string(row.arguments[i] == 'd' ? "WIN16_PUSH_D " : "WIN16_PUSH_W ") +
                   std::to_string(offset) + "\n";
            offset += row.arguments[i] == 'd' ? 4 : 2;
        }
        out += "WIN16_LEAVE " + row.function + ", " + std::to_string(row.arguments.size()) + ", " +
               row.result + ", " + std::to_string(bytes) + "\n";
    }
    return out;
}

}  // namespace ne
