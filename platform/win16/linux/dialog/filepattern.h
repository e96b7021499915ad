// The file dialogs' filter patterns, as pure functions: what a pattern of
// the filter list takes, and how a list and a typed name are read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zv::dialogs {

// True when an ANSI name matches the pattern: "*" takes any run of
// characters, "?" any one, every other character only itself (brackets and
// backslashes among them), without regard to case; "*.*" also takes a name
// without a dot, as under DOS.
bool PatternMatches(std::string_view pattern, std::string_view name);

// The patterns of a list separated by ";", each trimmed of blanks; empty
// ones are dropped.
std::vector<std::string> SplitPatterns(std::string_view list);

// True when a typed name is a pattern (holds "*" or "?"): the dialog then
// filters its list by it instead of choosing a file.
bool IsPattern(std::string_view name);

}  // namespace zv::dialogs
