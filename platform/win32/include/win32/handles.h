/* The Win32 layer's handle and record types, on the shared base types. */
#pragma once

#include "core/wintypes.h"

#define SP_EXTERN_C COMMON_EXTERN_C

typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef WORD ATOM;
typedef DWORD COLORREF;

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

#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
