// The text of an INI file: reading its entries, and the text after an edit,
// in which every line the edit is not about stays byte for byte as it was.
//
// A line is a section header "[name]", an entry "key=value", a key without
// a value (a name alone, no "="), or anything else (comments, blank lines,
// lines the reader does not understand), which is kept and never read. A
// key without a value reads as missing and is not listed, but a write of
// that key gives it its value in place and a delete takes it. The lines
// before the first header are the section "", so a header "[]" or "[ ]"
// later in the file is a second section of that name, which is never read.
// Names are compared without regard to case, blanks around names and values
// are ignored, and CR LF, LF and a lone CR each end one line. Lines an edit
// adds end as the file's first line does.
//
// A file may begin with a byte-order mark of UTF-8 or of UTF-16 in either
// byte order; its text is then read as ANSI (core/cp1252's rule for what
// ANSI lacks), and an edit writes what it adds in the file's encoding,
// keeping the mark and every byte it is not about.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core::ini {

enum class LineKind { Other, Section, Entry, Bare };

struct Line {
    size_t begin = 0, end = 0;  // the line's text, without its line end
    size_t next = 0;            // where the next line begins
    bool ended = false;         // whether a line end follows (the last line may have none)
    LineKind kind = LineKind::Other;
    std::string_view name;   // section or key name (of an entry or a key without a value), trimmed
    std::string_view value;  // an entry's value, trimmed and unquoted
};

// Reads the line that begins at pos into line and moves pos to the next;
// false at the end of the text. The views in line point into text.
bool NextLine(std::string_view text, size_t &pos, Line &line);

// Splits text into lines. The views in the result point into text.
std::vector<Line> ParseLines(std::string_view text);

// Case-insensitive comparison in the ANSI (Windows-1252) character set.
bool SameName(std::string_view a, std::string_view b);

// A name as a key for lookups: equal for exactly the names SameName finds equal.
std::string FoldedName(std::string_view name);

// A hash of a name, equal for names SameName finds equal.
uint32_t NameHash(std::string_view name);

// A name or value without the blanks (spaces, tabs) around it, as the reader
// takes them.
std::string_view Trim(std::string_view s);

// The one lookup of every reader: the value of the first entry of key in the
// first section called section, names trimmed; nothing when either is
// missing. core/ini_index.h gives the same lookup over an index of text.
std::optional<std::string_view> FindValue(std::string_view text, std::string_view section,
                                          std::string_view key);

// The keys of the first section called section, in file order, each once.
std::vector<std::string_view> KeyNames(std::string_view text, std::string_view section);

// Every section name, in file order, each once.
std::vector<std::string_view> SectionNames(std::string_view text);

// Whether a section name, key name and value can be written so that they
// read back as given: no line breaks, no "]" in a section name, a key name
// that is not blank, has no "=" and does not look like a comment or section.
bool CanWrite(const char *section, const char *key, const char *value);

// The text after one of three edits, in out; false when the text would not
// change. Expects CanWrite to hold.
// - set a key (key and value given): value under key in the first section
//   called section, both made as needed: in the first line of the key, else
//   after the section's last entry;
// - delete a key (value null): every line of key in the first section;
// - delete a section (key null): every section of that name, keeping the
//   blank lines and comments that trail each.
bool Edit(const std::string &text, std::string_view section, const char *key, const char *value,
          std::string &out);

enum class Encoding { Ansi, Utf8, Utf16Le, Utf16Be };

// What a file's first bytes say it is: a byte-order mark's encoding, or
// ANSI (8-bit text) without one.
Encoding EncodingOf(std::string_view bytes);

// The text a reader reads from a file's bytes that begin with a byte-order
// mark: what follows the mark, in ANSI (half a UTF-16 unit at the end left
// out); nothing for a file without one, whose bytes are its text.
std::optional<std::string> DecodedText(std::string_view bytes);

enum class EditResult { Unchanged, Changed, Refused };

// Edit on a file's bytes in any of the encodings: Changed with the new
// bytes in out, Unchanged, or Refused for a UTF-16 file of odd length,
// which is not what its mark says, and for an 8-bit file that the edit
// would make begin with a mark's bytes; a refused file is left as it is.
EditResult EditFile(const std::string &bytes, std::string_view section, const char *key, const char *value,
                    std::string &out);

}  // namespace core::ini
