/* Basic types of the Windows 3.1 API as the library sees them on Linux.
   Integers keep their Windows widths; handles are 16-bit numbers, as under
   Windows 3.1, that the layer maps to its own objects. Pointers are native. */
#ifndef ZV_WIN16_BASE_H
#define ZV_WIN16_BASE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define ZV_EXTERN_C extern "C"
#else
#define ZV_EXTERN_C
#endif

/* Calling conventions and pointer qualifiers have no meaning here. */
#define WINAPI
#define CALLBACK
#define PASCAL
#define FAR
#define NEAR
#define CONST const

typedef int BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef unsigned int UINT;
typedef int INT;
typedef char CHAR;

typedef void *LPVOID;
typedef const void *LPCVOID;
typedef char *LPSTR;
typedef const char *LPCSTR;
typedef BYTE *LPBYTE;
typedef WORD *LPWORD;
typedef DWORD *LPDWORD;

/* 16-bit handles. 0 is never a valid handle. */
typedef WORD HANDLE;
typedef WORD HINSTANCE;
typedef WORD HMODULE;
typedef WORD HWND;
typedef WORD HTASK;

/* Resource handles carry a pointer into the module's resource data. */
typedef struct ZvResourceInfo *HRSRC;
typedef void *HGLOBAL;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULL
#define NULL 0
#endif

#define LOWORD(l)        ((WORD)((DWORD)(l)&0xffff))
#define HIWORD(l)        ((WORD)(((DWORD)(l) >> 16) & 0xffff))
#define LOBYTE(w)        ((BYTE)((w)&0xff))
#define HIBYTE(w)        ((BYTE)(((WORD)(w) >> 8) & 0xff))
#define MAKELONG(lo, hi) ((LONG)(((WORD)(lo)) | ((DWORD)((WORD)(hi))) << 16))

#endif
