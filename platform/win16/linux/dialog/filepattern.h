// The file dialogs' filter patterns and names, as pure functions: what a
// pattern of the filter list takes, and the ANSI form of a name on disk.
#pragma once

#include <optional>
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

// The ANSI (Windows-1252) form of UTF-8 text; nothing when the text is no
// valid UTF-8 or a character has no ANSI form.
std::optional<std::string> AnsiOf(std::string_view utf8);

}  // namespace zv::dialogs
