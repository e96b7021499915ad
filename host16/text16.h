// Small text helpers of the 16-bit host: it has no C library.
#pragma once

#include <stddef.h>
#include <stdint.h>

uint16_t TextLength(const char *s);
// Copies at most size - 1 bytes and a zero; answers the length copied.
uint16_t CopyText(char *to, uint16_t size, const char *from);
bool SameText(const char *a, const char *b);
// The same name, ignoring the case of ASCII letters.
bool SameName(const char *a, const char *b);
void UpperName(char *s);
bool StartsWith(const char *s, const char *prefix);
// An integer literal: decimal or 0x hexadecimal, optionally negative, that
// fits in 32 bits (signed or unsigned); false otherwise.
bool ParseInteger(const char *s, uint16_t length, int32_t &value);
// A text's leading decimal integer, as the C library's strtol reads it.
int32_t LeadingInteger(const char *s);
// Decimal text of a signed number, into at least 12 bytes.
void FormatDecimal(int32_t n, char *out);
// "0x" and the number in upper-case hexadecimal, at least digits wide.
void FormatHex(uint32_t n, int digits, char *out);
