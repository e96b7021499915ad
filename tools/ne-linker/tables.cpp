// Reading the export and ordinal tables; a row that cannot be read stops
// the link with its file and line.
#include "tables.h"

#include <cctype>
#include <fstream>
#include <set>

#include "error.h"

namespace ne {

namespace {

std::vector<std::string> Fields(const std::string &line) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return out;
        start = tab + 1;
    }
}

// Each row of the file that is not blank or a comment, with its line number.
std::vector<std::pair<int, std::vector<std::string>>> Rows(const std::string &path) {
    std::ifstream in(path);
    if (!in) throw LinkError(path + ": cannot be read");
    std::vector<std::pair<int, std::vector<std::string>>> rows;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        rows.emplace_back(number, Fields(line));
    }
    return rows;
}

bool Identifier(const std::string &s, bool upper) {
    if (s.empty() || s.size() > 255 || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    for (char c : s) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
        if (upper && std::islower(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

uint16_t Ordinal(const std::string &text, const std::string &where) {
    size_t used = 0;
    unsigned long n = 0;
    try {
        n = std::stoul(text, &used, 10);
    } catch (const std::exception &) {
        used = 0;
    }
    if (used != text.size() || n == 0 || n > 0xFFFF) throw LinkError(where + ": bad ordinal '" + text + "'");
    return static_cast<uint16_t>(n);
}

}  // namespace

std::string ExportSymbol(const std::string &name) { return "Win16Export_" + name; }

std::string EntrySymbol(const ExportRow &row) {
    return row.callback ? "Win16Callback_" + row.name : ExportSymbol(row.name);
}

std::vector<ExportRow> ReadExports(const std::string &path) {
    std::vector<ExportRow> exports;
    std::set<uint16_t> ordinals;
    std::set<std::string> names;
    for (const auto &[number, f] : Rows(path)) {
        std::string where = path + ":" + std::to_string(number);
        if (f.size() != 5)
            throw LinkError(where +
                            ": an export row has 5 fields (ordinal, NAME, arguments, result, function)");
        ExportRow row;
        row.callback = f[0] == "-";
        if (!row.callback) row.ordinal = Ordinal(f[0], where);
        row.name = f[1];
        if (!Identifier(row.name, true))
            throw LinkError(where + ": export name '" + row.name + "' is not an upper-case identifier");
        row.arguments = f[2] == "-" ? "" : f[2];
        if (row.arguments.find_first_not_of("wd") != std::string::npos)
            throw LinkError(where + ": arguments '" + f[2] + "' are not w and d letters or -");
        if (f[3] != "w" && f[3] != "d") throw LinkError(where + ": result '" + f[3] + "' is not w or d");
        row.result = f[3][0];
        row.function = f[4];
        if (!Identifier(row.function, false))
            throw LinkError(where + ": function '" + row.function + "' is not an identifier");
        if (!row.callback && !ordinals.insert(row.ordinal).second)
            throw LinkError(where + ": ordinal " + f[0] + " is exported twice");
        if (!names.insert(row.name).second) throw LinkError(where + ": " + row.name + " is exported twice");
        exports.push_back(row);
    }
    return exports;
}

OrdinalTable ReadOrdinals(const std::string &path) {
    OrdinalTable table;
    for (const auto &[number, f] : Rows(path)) {
        std::string where = path + ":" + std::to_string(number);
        if (f.size() != 3) throw LinkError(where + ": an ordinal row has 3 fields (MODULE, NAME, ordinal)");
        if (!Identifier(f[0], true) || !Identifier(f[1], true))
            throw LinkError(where + ": module and name are upper-case identifiers");
        if (!table.emplace(std::make_pair(f[0], f[1]), Ordinal(f[2], where)).second)
            throw LinkError(where + ": " + f[0] + "." + f[1] + " is listed twice");
    }
    return table;
}

}  // namespace ne
