/* Module loading and the module's own instance, on Linux.
   The system's load of a library runs its LIBMAIN, its unload its WEP. */
#pragma once

#include "win16/handles.h"

typedef intptr_t(WINAPI *FARPROC)();

#ifdef __cplusplus
extern "C" {
#endif

/* Loads a shared library by its path; 0 when it cannot be loaded. */
HINSTANCE WINAPI LoadLibrary(LPCSTR path);
BOOL WINAPI FreeLibrary(HINSTANCE instance);
/* The export of that name, or null. */
FARPROC WINAPI GetProcAddress(HINSTANCE instance, LPCSTR name);
/* The path of a module's file; instance 0 is the program. A path that does
   not fit is cut to size - 1 bytes and the answer is size, as under Win32;
   0 when the path is not known. The instance of a window's program
   (GetWindowWord with GWW_HINSTANCE) gives its executable in upper-case
   DOS form. */
int WINAPI GetModuleFileName(HINSTANCE instance, LPSTR buffer, int size);

#ifdef __cplusplus
}
#endif

/* The instance handle of the module this copy of the layer is linked into. */
ZV_EXTERN_C HINSTANCE ZvSelfInstance(void);
/* The resource data of an instance; null with *size 0 when it has none. */
ZV_EXTERN_C const unsigned char *ZvInstanceResources(HINSTANCE instance, unsigned long *size);

#define WEP_SYSTEM_EXIT 1
#define WEP_FREE_DLL    0
