// AnsiUpper and friends for the Windows-1252 character set.
#include <windows.h>

#include <cstring>

namespace {

// Windows-1252 pairs whose cases lie outside the Latin-1 block.
struct CasePair {
    unsigned char lower, upper;
};
constexpr CasePair kExtraPairs[] = {
    {0x9A, 0x8A},  // s caron
    {0x9C, 0x8C},  // ligature oe
    {0x9E, 0x8E},  // z caron
    {0xFF, 0x9F},  // y diaeresis
};

}  // namespace

unsigned char ZvAnsiUpperByte(unsigned char c) {
    if (c >= 'a' && c <= 'z') return c - 0x20;
    // Latin-1 lower-case letters; 0xF7 is the division sign and 0xDF (sharp s)
    // has no single-byte capital.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    for (const CasePair &p : kExtraPairs)
        if (p.lower == c) return p.upper;
    return c;
}

unsigned char ZvAnsiLowerByte(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    for (const CasePair &p : kExtraPairs)
        if (p.upper == c) return p.lower;
    return c;
}

LPSTR WINAPI AnsiUpper(LPSTR text) {
    if (!text) return text;
    for (unsigned char *p = reinterpret_cast<unsigned char *>(text); *p; ++p) *p = ZvAnsiUpperByte(*p);
    return text;
}

LPSTR WINAPI AnsiLower(LPSTR text) {
    if (!text) return text;
    for (unsigned char *p = reinterpret_cast<unsigned char *>(text); *p; ++p) *p = ZvAnsiLowerByte(*p);
    return text;
}

int WINAPI lstrlen(LPCSTR text) { return text ? static_cast<int>(std::strlen(text)) : 0; }

LPSTR WINAPI lstrcpy(LPSTR dest, LPCSTR src) { return std::strcpy(dest, src); }

LPSTR WINAPI lstrcat(LPSTR dest, LPCSTR src) { return std::strcat(dest, src); }

LPSTR WINAPI lstrcpyn(LPSTR dest, LPCSTR src, int size) {
    if (!dest || size <= 0) return dest;
    int i = 0;
    if (src)
        for (; i < size - 1 && src[i]; ++i) dest[i] = src[i];
    dest[i] = '\0';
    return dest;
}
