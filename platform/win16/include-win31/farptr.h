/* Far pointers in the 16-bit build: a selector and an offset (the runtime's
   FarPointer) as a typed value, read and written through the runtime, and
   far procedures called through it (FAR PASCAL: the arguments pushed left to
   right, a 32-bit one and a far pointer high word first). These are the
   16-bit side of win16/far.h; the Linux and Win32 builds use plain pointers
   under the same names. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "runtime.h"

/* The few type tests below, without a C++ library. */
namespace zvfar {
template <bool B>
struct EnableIf {};
template <>
struct EnableIf<true> {
    typedef int type;
};
/* Whether a U * converts to a T *. */
template <typename U, typename T>
struct PointerConverts {
    static char Test(T *);
    static long Test(...);
    static constexpr bool value = sizeof(Test(static_cast<U *>(nullptr))) == 1;
};
}  // namespace zvfar

/* A far pointer to T. A selector of 0 is the null pointer. */
template <typename T>
struct ZvFar {
    FarPointer at;

    constexpr ZvFar() : at{0, 0} {}
    constexpr ZvFar(decltype(nullptr)) : at{0, 0} {}
    constexpr explicit ZvFar(FarPointer p) : at(p) {}
    /* As a plain pointer converts: to const, to void. */
    template <typename U, typename zvfar::EnableIf<zvfar::PointerConverts<U, T>::value>::type = 0>
    constexpr ZvFar(ZvFar<U> other) : at(other.at) {}

    constexpr explicit operator bool() const { return at.selector != 0; }
};

#define ZV_FAR(type)                      ZvFar<type>
#define ZV_FAR_PROC(name, result, params) typedef ZvFarProc<result params> name

namespace zvfar {

inline void Push(uint16_t *words, uint16_t &n, uint16_t value) { words[n++] = value; }
inline void Push(uint16_t *words, uint16_t &n, int16_t value) { words[n++] = static_cast<uint16_t>(value); }
inline void Push(uint16_t *words, uint16_t &n, uint8_t value) { words[n++] = value; }
inline void Push(uint16_t *words, uint16_t &n, uint32_t value) {
    words[n++] = static_cast<uint16_t>(value >> 16);
    words[n++] = static_cast<uint16_t>(value & 0xFFFF);
}
inline void Push(uint16_t *words, uint16_t &n, int32_t value) {
    Push(words, n, static_cast<uint32_t>(value));
}
template <typename T>
inline void Push(uint16_t *words, uint16_t &n, ZvFar<T> p) {
    words[n++] = p.at.selector;
    words[n++] = p.at.offset;
}
inline void Push(uint16_t *words, uint16_t &n, FarPointer p) {
    words[n++] = p.selector;
    words[n++] = p.offset;
}

template <typename T>
struct IsFar {
    static constexpr bool value = false;
};
template <typename T>
struct IsFar<ZvFar<T>> {
    static constexpr bool value = true;
};

/* DX:AX as the procedure's result type; nothing for void. */
template <typename R>
inline R Answer(uint32_t dxax) {
    if constexpr (__is_same(R, void)) {
        (void)dxax;
    } else if constexpr (IsFar<R>::value) {
        return R(Win16ResultPointer(dxax));
    } else if constexpr (sizeof(R) == 4) {
        return static_cast<R>(dxax);
    } else {
        return static_cast<R>(static_cast<uint16_t>(dxax & 0xFFFF));
    }
}

}  // namespace zvfar

/* A far procedure of the given type, called as a C++ function. Every
   argument has a declared width: 8 or 16 bits is one word, 32 bits and a
   far pointer two. */
template <typename F>
struct ZvFarProc;

template <typename R, typename... A>
struct ZvFarProc<R(A...)> {
    FarPointer at;

    constexpr ZvFarProc() : at{0, 0} {}
    constexpr ZvFarProc(decltype(nullptr)) : at{0, 0} {}
    constexpr explicit ZvFarProc(FarPointer p) : at(p) {}

    constexpr explicit operator bool() const { return at.selector != 0; }

    R operator()(A... args) const {
        uint16_t words[2 * sizeof...(A) + 1] = {};
        uint16_t n = 0;
        (zvfar::Push(words, n, args), ...);
        uint32_t dxax = Win16Call(at, words, n);
        return zvfar::Answer<R>(dxax);
    }
};

/* An import of the system's as a procedure of that type. */
template <typename F>
inline ZvFarProc<F> ZvSystemProc(FarPointer import) {
    return ZvFarProc<F>(import);
}

/* Byte i of a text; a null text reads as the empty one. */
inline char ZvFarGet(ZvFar<const char> text, uint32_t i) {
    if (!text) return '\0';
    return static_cast<char>(Win16FarReadByte(text.at, static_cast<uint16_t>(i)));
}
/* Writes byte i of a text; nothing for a null text. */
inline void ZvFarSet(ZvFar<char> text, uint32_t i, char c) {
    if (text) Win16FarWriteByte(text.at, static_cast<uint16_t>(i), static_cast<uint8_t>(c));
}
/* The text n bytes further on, in the same segment; a null text stays null. */
inline ZvFar<char> ZvFarAdd(ZvFar<char> text, int32_t n) {
    if (text) text.at.offset = static_cast<uint16_t>(text.at.offset + n);
    return text;
}
inline ZvFar<const char> ZvFarAdd(ZvFar<const char> text, int32_t n) {
    if (text) text.at.offset = static_cast<uint16_t>(text.at.offset + n);
    return text;
}
/* An untyped far pointer as one to a record of type T. */
template <typename T>
inline ZvFar<T> ZvFarRecord(ZvFar<void> p) {
    return ZvFar<T>(p.at);
}
/* The bytes of a record. */
template <typename T>
inline ZvFar<char> ZvFarBytes(ZvFar<T> record) {
    return ZvFar<char>(record.at);
}
/* Copies n bytes from far to near, or from near to far. A null source reads
   as zeros; nothing is written to a null target. */
inline void ZvFarRead(void *to, ZvFar<const void> from, uint32_t n) {
    if (from) {
        Win16FarRead(to, from.at, static_cast<uint16_t>(n));
    } else {
        for (uint32_t i = 0; i < n; ++i) static_cast<char *>(to)[i] = 0;
    }
}
inline void ZvFarWrite(ZvFar<void> to, const void *from, uint32_t n) {
    if (to) Win16FarWrite(to.at, from, static_cast<uint16_t>(n));
}
/* A near object of the library (its data segment, its stack) as a far
   pointer. */
template <typename T>
inline ZvFar<T> ZvNearToFar(T *object) {
    return ZvFar<T>(Win16NearToFar(object));
}
/* A far pointer as the 32-bit value of a service request (selector high),
   and back. */
inline intptr_t ZvFarToValue(ZvFar<const void> p) {
    return static_cast<intptr_t>((static_cast<uint32_t>(p.at.selector) << 16) | p.at.offset);
}
inline ZvFar<char> ZvFarTextFromValue(intptr_t value) {
    return ZvFar<char>(Win16ResultPointer(static_cast<uint32_t>(value)));
}
