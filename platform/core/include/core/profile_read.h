// What GetProfileString and GetPrivateProfileString copy out of the text of a
// profile file, with the platform's meanings of a null section or key.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace core::ini {

class Index;

// A null section lists every section name, a null key the names of the
// section's keys (as CopyList writes lists; a missing section is an empty
// list); otherwise the value of key in section, as CopyText copies it.
// Nothing, with the buffer untouched, when that value is missing, so that
// the caller can look elsewhere before it falls back on the default. The
// value comes from FindValue, through the index when one of text is given.
// Expects size >= 1.
std::optional<size_t> CopyProfileEntry(std::string_view text, const char *section, const char *key,
                                       char *buffer, size_t size, const Index *index = nullptr);

// The text the readers read from a profile file's bytes: the bytes as they
// are, or for a file with a byte-order mark the ANSI text they stand for.
std::string ProfileText(std::string bytes);

// The default value without its trailing blanks (null: empty), as CopyText
// copies it.
size_t CopyProfileDefault(const char *defaultValue, char *buffer, size_t size);

}  // namespace core::ini
