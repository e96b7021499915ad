#include "text16.h"

uint16_t TextLength(const char *s) {
    uint16_t n = 0;
    while (s[n]) ++n;
    return n;
}

uint16_t CopyText(char *to, uint16_t size, const char *from) {
    if (size == 0) return 0;
    uint16_t n = 0;
    while (n + 1 < size && from[n]) {
        to[n] = from[n];
        ++n;
    }
    to[n] = '\0';
    return n;
}

bool SameText(const char *a, const char *b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

static char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool SameName(const char *a, const char *b) {
    while (*a && Upper(*a) == Upper(*b)) ++a, ++b;
    return Upper(*a) == Upper(*b);
}

void UpperName(char *s) {
    for (; *s; ++s) *s = Upper(*s);
}

bool StartsWith(const char *s, const char *prefix) {
    while (*prefix)
        if (*s++ != *prefix++) return false;
    return true;
}

bool ParseInteger(const char *s, uint16_t length, int32_t &value) {
    uint16_t i = 0;
    bool negative = false;
    if (i < length && s[i] == '-') {
        negative = true;
        ++i;
    }
    uint32_t base = 10;
    if (length > i + 1 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= length) return false;
    uint64_t magnitude = 0;
    for (; i < length; ++i) {
        char c = s[i];
        int digit = c >= '0' && c <= '9'                 ? c - '0'
                    : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                         : -1;
        if (digit < 0) return false;
        magnitude = magnitude * base + static_cast<uint32_t>(digit);
        if (magnitude > 0xFFFFFFFFull) return false;
    }
    if (negative) {
        if (magnitude > 0x80000000ull) return false;
        value = static_cast<int32_t>(0u - static_cast<uint32_t>(magnitude));
    } else {
        value = static_cast<int32_t>(static_cast<uint32_t>(magnitude));
    }
    return true;
}

int32_t LeadingInteger(const char *s) {
    while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
    bool negative = *s == '-';
    if (*s == '-' || *s == '+') ++s;
    uint32_t n = 0;
    for (; *s >= '0' && *s <= '9'; ++s) n = n * 10 + static_cast<uint32_t>(*s - '0');
    return static_cast<int32_t>(negative ? 0u - n : n);
}

void FormatDecimal(int32_t n, char *out) {
    uint32_t magnitude = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    char digits[11];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (n < 0) *out++ = '-';
    while (count) *out++ = digits[--count];
    *out = '\0';
}

void FormatHex(uint32_t n, int digits, char *out) {
    static const char kDigits[] = "0123456789ABCDEF";
    int width = 8;
    while (width > digits && ((n >> (4 * (width - 1))) & 0xF) == 0) --width;
    *out++ = '0';
    *out++ = 'x';
    for (int i = width - 1; i >= 0; --i) *out++ = kDigits[(n >> (4 * i)) & 0xF];
    *out = '\0';
}
