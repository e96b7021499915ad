/* Far pointers: how the library reaches what its caller owns (the host's
   texts, call block and buffers, the host's service procedure) and how it
   hands its own buffers out. Under Windows 3.1 a far pointer is a selector
   and an offset, a value type of the 16-bit build's own windows.h
   (include-win31), read and written through the runtime. In the Linux and
   Win32 builds it is a plain pointer, and the helpers below are the plain
   operations. The library's own buffers are near: ZvNearToFar makes the far
   pointer that hands one to the host or to the system. */
#pragma once

#include <windows.h>

/* The 16-bit build's windows.h defines its own. */
#ifndef ZV_FAR

/* A far pointer to type; a far procedure type. */
#define ZV_FAR(type)                      type *
#define ZV_FAR_PROC(name, result, params) typedef result(CALLBACK *name) params

#ifdef __cplusplus
#include <stddef.h>
#include <stdint.h>
#include <string.h>

/* Byte i of a text; a null text reads as the empty one. */
inline char ZvFarGet(const char *text, size_t i) { return text ? text[i] : '\0'; }
/* Writes byte i of a text; nothing for a null text. */
inline void ZvFarSet(char *text, size_t i, char c) {
    if (text) text[i] = c;
}
/* The text n bytes further on; a null text stays null. */
inline char *ZvFarAdd(char *text, ptrdiff_t n) { return text ? text + n : text; }
inline const char *ZvFarAdd(const char *text, ptrdiff_t n) { return text ? text + n : text; }
/* An untyped far pointer as one to a record of type T. */
template <typename T>
inline T *ZvFarRecord(void *p) {
    return static_cast<T *>(p);
}
/* The bytes of a record. */
template <typename T>
inline char *ZvFarBytes(T *record) {
    return reinterpret_cast<char *>(record);
}
/* Copies n bytes from far to near, or from near to far. A null source reads
   as zeros; nothing is written to a null target. */
inline void ZvFarRead(void *to, const void *from, size_t n) {
    if (from) {
        memcpy(to, from, n);
    } else {
        memset(to, 0, n);
    }
}
inline void ZvFarWrite(void *to, const void *from, size_t n) {
    if (to) memcpy(to, from, n);
}
/* A near object of the library as a far pointer. */
template <typename T>
inline T *ZvNearToFar(T *object) {
    return object;
}
/* A far pointer as the 32-bit value of a service request, and back. */
inline intptr_t ZvFarToValue(const void *p) { return reinterpret_cast<intptr_t>(p); }
inline char *ZvFarTextFromValue(intptr_t value) { return reinterpret_cast<char *>(value); }
#endif

#endif
