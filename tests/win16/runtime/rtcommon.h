// What the runtime's test modules share: calls into the system by import,
// texts as far pointers, and results written to the report file.
#pragma once

#include <stdint.h>

#include "runtime.h"

// The words of a FAR PASCAL call, built left to right.
struct CallWords {
    uint16_t words[16];
    uint16_t count = 0;

    CallWords &W(uint16_t w) {
        if (count < 16) words[count++] = w;
        return *this;
    }
    CallWords &P(FarPointer p) { return W(p.selector).W(p.offset); }
    CallWords &Text(const char *near) { return P(Win16NearToFar(near)); }
    uint32_t Call(FarPointer procedure) const { return Win16Call(procedure, words, count); }
};

inline uint16_t NearLength(const char *s) {
    uint16_t n = 0;
    while (s[n]) ++n;
    return n;
}

// The decimal text of v into out (at least 12 bytes).
inline void Decimal(uint32_t v, char *out) {
    char digits[12];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
    out[n] = 0;
}
