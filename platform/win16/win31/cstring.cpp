// The C library's text routines on near buffers that the library uses and
// the runtime (freestanding.asm: memcpy, memmove, memset, memcmp, strlen)
// does not bring, for the 16-bit build, which has no C library.
#include <string.h>

size_t strnlen(const char *s, size_t most) {
    size_t n = 0;
    while (n < most && s[n]) ++n;
    return n;
}

char *strchr(const char *s, int c) {
    for (;; ++s) {
        if (*s == static_cast<char>(c)) return const_cast<char *>(s);
        if (!*s) return nullptr;
    }
}

char *strrchr(const char *s, int c) {
    const char *last = nullptr;
    for (;; ++s) {
        if (*s == static_cast<char>(c)) last = s;
        if (!*s) return const_cast<char *>(last);
    }
}

char *strcpy(char *to, const char *from) {
    char *d = to;
    while ((*d++ = *from++) != '\0') {}
    return to;
}

int strcmp(const char *a, const char *b) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(a);
    const unsigned char *q = reinterpret_cast<const unsigned char *>(b);
    while (*p && *p == *q) ++p, ++q;
    return *p - *q;
}
