/* The C library's byte and text routines on the library's own (near)
   buffers, for the 16-bit build, which has no C library: the runtime brings
   them (freestanding.asm), and the compiler itself calls memcpy and memset.
   Host texts are far and go through the helpers of farptr.h instead. */
#pragma once

#include <stddef.h>

extern "C" {
void *memcpy(void *to, const void *from, size_t n);
void *memmove(void *to, const void *from, size_t n);
void *memset(void *to, int c, size_t n);
int memcmp(const void *a, const void *b, size_t n);
size_t strlen(const char *s);
size_t strnlen(const char *s, size_t most);
char *strchr(const char *s, int c);
char *strrchr(const char *s, int c);
char *strcpy(char *to, const char *from);
int strcmp(const char *a, const char *b);
}
