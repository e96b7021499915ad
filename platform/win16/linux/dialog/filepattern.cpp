// Filter patterns and ANSI names for the file dialogs.
#include "filepattern.h"

#include "core/cp1252.h"

namespace zv::dialogs {
namespace {

bool Same(char a, char b) {
    return core::cp1252::Upper(static_cast<unsigned char>(a)) ==
           core::cp1252::Upper(static_cast<unsigned char>(b));
}

}  // namespace

bool PatternMatches(std::string_view pattern, std::string_view name) {
    if (pattern == "*.*") return true;
    // The usual walk with one point to come back to: the latest "*" and the
    // place in the name it has taken up to.
    size_t p = 0, n = 0, star = std::string_view::npos, taken = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            taken = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || Same(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++taken;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::vector<std::string> SplitPatterns(std::string_view list) {
    std::vector<std::string> patterns;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string_view::npos) end = list.size();
        std::string_view one = list.substr(start, end - start);
        size_t first = one.find_first_not_of(' ');
        if (first != std::string_view::npos) {
            one = one.substr(first, one.find_last_not_of(' ') - first + 1);
            patterns.emplace_back(one);
        }
        start = end + 1;
    }
    return patterns;
}

bool IsPattern(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

std::optional<std::string> AnsiOf(std::string_view utf8) {
    std::string ansi;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        int extra = c < 0x80             ? 0
                    : (c & 0xE0) == 0xC0 ? 1
                    : (c & 0xF0) == 0xE0 ? 2
                    : (c & 0xF8) == 0xF0 ? 3
                                         : -1;
        if (extra < 0 || utf8.size() - i <= static_cast<size_t>(extra)) return std::nullopt;
        char32_t u = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            unsigned char next = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            u = (u << 6) | (next & 0x3F);
        }
        i += static_cast<size_t>(extra) + 1;
        unsigned char b = core::cp1252::FromUnicode(u);
        // '?' stands for every character the code page lacks.
        if (b == '?' && u != U'?') return std::nullopt;
        ansi += static_cast<char>(b);
    }
    return ansi;
}

}  // namespace zv::dialogs
