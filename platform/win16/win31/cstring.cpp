// The C library's byte and text routines on near buffers, which the 16-bit
// build has no C library for. Weak, so that the runtime may bring faster
// ones of its own.
#include <string.h>

#define ZV_WEAK extern "C" __attribute__((weak))

ZV_WEAK void *memcpy(void *to, const void *from, size_t n) {
    char *d = static_cast<char *>(to);
    const char *s = static_cast<const char *>(from);
    while (n--) *d++ = *s++;
    return to;
}

ZV_WEAK void *memmove(void *to, const void *from, size_t n) {
    char *d = static_cast<char *>(to);
    const char *s = static_cast<const char *>(from);
    if (d < s) {
        while (n--) *d++ = *s++;
    } else {
        while (n--) d[n] = s[n];
    }
    return to;
}

ZV_WEAK void *memset(void *to, int c, size_t n) {
    char *d = static_cast<char *>(to);
    while (n--) *d++ = static_cast<char>(c);
    return to;
}

ZV_WEAK int memcmp(const void *a, const void *b, size_t n) {
    const unsigned char *p = static_cast<const unsigned char *>(a);
    const unsigned char *q = static_cast<const unsigned char *>(b);
    for (; n; --n, ++p, ++q)
        if (*p != *q) return *p - *q;
    return 0;
}

ZV_WEAK size_t strlen(const char *s) {
    size_t n = 0;
    while (s[n]) ++n;
    return n;
}

ZV_WEAK size_t strnlen(const char *s, size_t most) {
    size_t n = 0;
    while (n < most && s[n]) ++n;
    return n;
}

ZV_WEAK char *strchr(const char *s, int c) {
    for (;; ++s) {
        if (*s == static_cast<char>(c)) return const_cast<char *>(s);
        if (!*s) return nullptr;
    }
}

ZV_WEAK char *strrchr(const char *s, int c) {
    const char *last = nullptr;
    for (;; ++s) {
        if (*s == static_cast<char>(c)) last = s;
        if (!*s) return const_cast<char *>(last);
    }
}

ZV_WEAK char *strcpy(char *to, const char *from) {
    char *d = to;
    while ((*d++ = *from++) != '\0') {}
    return to;
}

ZV_WEAK int strcmp(const char *a, const char *b) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(a);
    const unsigned char *q = reinterpret_cast<const unsigned char *>(b);
    while (*p && *p == *q) ++p, ++q;
    return *p - *q;
}
