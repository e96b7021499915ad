/* Basic types of the Win32 API with their 32-bit Windows widths. */
#ifndef SP_WIN32_BASE_H
#define SP_WIN32_BASE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define SP_EXTERN_C extern "C"
#else
#define SP_EXTERN_C
#endif

#define WINAPI
#define CALLBACK
#define APIENTRY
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
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef WORD ATOM;
typedef DWORD COLORREF;

typedef void *LPVOID;
typedef const void *LPCVOID;
typedef char *LPSTR;
typedef const char *LPCSTR;
typedef BOOL *LPBOOL;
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

/* Handles are opaque; each kind is its own type, as with STRICT. */
#define SP_DECLARE_HANDLE(name) \
    struct name##__ {           \
        int unused;             \
    };                          \
    typedef struct name##__ *name
typedef void *HANDLE;
typedef void *HGDIOBJ;
SP_DECLARE_HANDLE(HWND);
SP_DECLARE_HANDLE(HINSTANCE);
SP_DECLARE_HANDLE(HDC);
SP_DECLARE_HANDLE(HFONT);
SP_DECLARE_HANDLE(HPEN);
SP_DECLARE_HANDLE(HBRUSH);
SP_DECLARE_HANDLE(HBITMAP);
SP_DECLARE_HANDLE(HRGN);
SP_DECLARE_HANDLE(HMENU);
SP_DECLARE_HANDLE(HICON);
typedef HICON HCURSOR;
typedef HINSTANCE HMODULE;

typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT, *PPOINT, *LPPOINT;
typedef struct tagSIZE {
    LONG cx;
    LONG cy;
} SIZE, *PSIZE, *LPSIZE;
typedef struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT, *PRECT, *LPRECT;
typedef const RECT *LPCRECT;

#define LOWORD(l)           ((WORD)(((DWORD_PTR_SP)(l)) & 0xffff))
#define HIWORD(l)           ((WORD)((((DWORD_PTR_SP)(l)) >> 16) & 0xffff))
#define LOBYTE(w)           ((BYTE)(((DWORD_PTR_SP)(w)) & 0xff))
#define HIBYTE(w)           ((BYTE)((((DWORD_PTR_SP)(w)) >> 8) & 0xff))
#define MAKELONG(a, b)      ((LONG)(((WORD)(a)) | (((DWORD)((WORD)(b))) << 16)))
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define IS_INTRESOURCE(p)   ((((ULONG_PTR)(p)) >> 16) == 0)
#define RGB(r, g, b)        ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
typedef uintptr_t DWORD_PTR_SP;

#endif
