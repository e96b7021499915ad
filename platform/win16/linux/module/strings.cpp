// AnsiUpper and friends for the Windows-1252 character set.
#include <windows.h>

#include <cstring>

#include "core/bounded.h"
#include "core/cp1252.h"

using namespace core;

LPSTR WINAPI AnsiUpper(LPSTR text) {
    if (!text) return text;
    for (unsigned char *p = reinterpret_cast<unsigned char *>(text); *p; ++p) *p = cp1252::Upper(*p);
    return text;
}

LPSTR WINAPI AnsiLower(LPSTR text) {
    if (!text) return text;
    for (unsigned char *p = reinterpret_cast<unsigned char *>(text); *p; ++p) *p = cp1252::Lower(*p);
    return text;
}

int WINAPI lstrlen(LPCSTR text) { return text ? static_cast<int>(std::strlen(text)) : 0; }

LPSTR WINAPI lstrcpy(LPSTR dest, LPCSTR src) { return std::strcpy(dest, src); }

LPSTR WINAPI lstrcat(LPSTR dest, LPCSTR src) { return std::strcat(dest, src); }

LPSTR WINAPI lstrcpyn(LPSTR dest, LPCSTR src, int size) {
    if (!dest || size <= 0) return dest;
    // src need not be terminated within the bytes that are copied.
    size_t n = src ? strnlen(src, static_cast<size_t>(size - 1)) : 0;
    CopyText(std::string_view(src ? src : "", n), dest, static_cast<size_t>(size));
    return dest;
}

int WINAPI lstrcmpi(LPCSTR a, LPCSTR b) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(a ? a : "");
    const unsigned char *q = reinterpret_cast<const unsigned char *>(b ? b : "");
    for (;; ++p, ++q) {
        int d = cp1252::Lower(*p) - cp1252::Lower(*q);
        if (d != 0 || *p == 0) return d;
    }
}
