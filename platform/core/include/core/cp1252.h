// Windows-1252, the ANSI code page of both layers: its case mapping and its
// conversion to and from Unicode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core::cp1252 {

// The upper and lower case of one byte: ASCII, the Latin-1 letters and the
// four pairs in 0x80-0x9F (s and z caron, oe, y diaeresis). Sharp s and
// the division and multiplication signs keep their case.
unsigned char Upper(unsigned char c);
unsigned char Lower(unsigned char c);

// The Unicode character a byte stands for. The five bytes the code page
// leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the C1
// controls of the same value, as in the platform's own table.
char32_t ToUnicode(unsigned char c);

// The byte for a Unicode character; '?' for one the code page lacks.
unsigned char FromUnicode(char32_t c);

// Appends a character to UTF-8 text.
void AppendUtf8(std::string &out, char32_t c);

// ANSI text as UTF-8, every byte converted (a NUL stays a NUL).
std::string ToUtf8(std::string_view ansi);

// ANSI text as UTF-16 in the byte order asked, every byte converted.
std::string ToUtf16(std::string_view ansi, bool bigEndian);

// UTF-8 and UTF-16 text as ANSI, a character for a UTF-16 unit, as the
// platform converts a file's Unicode text to the ANSI code page. The one
// rule for what ANSI lacks: a '?' for each UTF-16 unit of a character the
// code page does not have (two for one above U+FFFF), for each byte of
// UTF-8 that begins no complete sequence, and for each lone surrogate.
// With from, from[i] is where the text of ANSI byte i begins in the input
// (both bytes of a pair from one character begin at that character), and
// one more element holds the length of the input taken. A UTF-16 text of
// odd length leaves its last byte out.
std::string FromUtf8(std::string_view utf8, std::vector<uint32_t> *from = nullptr);
std::string FromUtf16(std::string_view bytes, bool bigEndian, std::vector<uint32_t> *from = nullptr);

// UTF-8 text as ANSI by the same rule, or nothing where the rule would put
// in a '?' of its own: for a name that must still name the same thing (a
// file on disk, a pattern typed in a dialog). A '?' of the text itself is
// kept.
std::optional<std::string> FromUtf8Exact(std::string_view utf8);

}  // namespace core::cp1252
