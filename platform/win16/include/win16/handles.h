/* The Windows 3.1 layer's handles, on the shared base types: 16-bit numbers,
   as under Windows 3.1, that the layer maps to its own objects. Pointers are
   native. */
#pragma once

#include "core/wintypes.h"

#define ZV_EXTERN_C COMMON_EXTERN_C

/* 0 is never a valid handle. */
typedef WORD HANDLE;
typedef WORD HINSTANCE;
typedef WORD HMODULE;
typedef WORD HWND;
typedef WORD HTASK;

/* Resource handles carry a pointer into the module's resource data. */
typedef struct ZvResourceInfo *HRSRC;
typedef void *HGLOBAL;
