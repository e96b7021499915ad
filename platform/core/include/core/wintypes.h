/* The Windows base types, with the widths the platform gives them, for our
   Linux headers of both layers (the Windows build includes the system's
   headers instead). Each layer adds its own handle types: pointers in the
   Win32 layer, 16-bit numbers in the Windows 3.1 layer. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define COMMON_EXTERN_C extern "C"
#else
#define COMMON_EXTERN_C
#endif

/* Calling conventions and pointer qualifiers have no meaning here. */
#define WINAPI
#define CALLBACK
#define APIENTRY
#define PASCAL
#define FAR
#define NEAR
#define CONST const

typedef int BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int INT;
typedef unsigned int UINT;
typedef char CHAR;
typedef float FLOAT;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;

typedef void *LPVOID;
typedef const void *LPCVOID;
typedef char *LPSTR;
typedef const char *LPCSTR;
typedef BOOL *LPBOOL;
typedef BYTE *LPBYTE;
typedef WORD *LPWORD;
typedef DWORD *LPDWORD;
typedef int *LPINT;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULL
#define NULL 0
#endif

/* Pointer-wide casts, so that the word macros also take a WPARAM or LPARAM. */
#define LOWORD(l)           ((WORD)(((uintptr_t)(l)) & 0xffff))
#define HIWORD(l)           ((WORD)((((uintptr_t)(l)) >> 16) & 0xffff))
#define LOBYTE(w)           ((BYTE)(((uintptr_t)(w)) & 0xff))
#define HIBYTE(w)           ((BYTE)((((uintptr_t)(w)) >> 8) & 0xff))
#define MAKELONG(lo, hi)    ((LONG)(((WORD)(lo)) | (((DWORD)((WORD)(hi))) << 16)))
#define MAKEINTRESOURCEA(i) ((LPSTR)((uintptr_t)((WORD)(i))))
#define MAKEINTRESOURCE(i)  MAKEINTRESOURCEA(i)
#define IS_INTRESOURCE(p)   ((((uintptr_t)(p)) >> 16) == 0)
