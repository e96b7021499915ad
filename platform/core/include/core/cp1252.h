// Windows-1252, the ANSI code page of both layers: its case mapping and its
// conversion to and from Unicode.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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

}  // namespace core::cp1252
