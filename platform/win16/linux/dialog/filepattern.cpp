// Filter patterns for the file dialogs.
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

}  // namespace zv::dialogs
