/* Windows 3.1 resource operations on Linux. A module's resources are the
   compiled resource script embedded in it; these operations read them. */
#pragma once

#include "win16/handles.h"

#define RT_CURSOR       MAKEINTRESOURCE(1)
#define RT_BITMAP       MAKEINTRESOURCE(2)
#define RT_ICON         MAKEINTRESOURCE(3)
#define RT_MENU         MAKEINTRESOURCE(4)
#define RT_DIALOG       MAKEINTRESOURCE(5)
#define RT_STRING       MAKEINTRESOURCE(6)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON   MAKEINTRESOURCE(14)

#ifdef __cplusplus
extern "C" {
#endif

/* Copies text `id` of the module's string table, cut to size - 1 bytes, and
   a terminating zero; returns the bytes copied, 0 when the text is missing
   or empty. Nothing is written when size is 0 or less. */
int WINAPI LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);

/* Resource lookup by name (text, any case) or number (MAKEINTRESOURCE). */
HRSRC WINAPI FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type);
HGLOBAL WINAPI LoadResource(HINSTANCE instance, HRSRC resource);
LPVOID WINAPI LockResource(HGLOBAL data);
DWORD WINAPI SizeofResource(HINSTANCE instance, HRSRC resource);
BOOL WINAPI FreeResource(HGLOBAL data);

#ifdef __cplusplus
}
#endif

/* The compiled resource data of the module this layer is linked into (see
   core/embedded.h), exported under this name for the module loader of
   another copy of the layer (a host), which looks it up in the module. */
ZV_EXTERN_C __attribute__((visibility("default"))) const unsigned char *ZvModuleResources(
    unsigned long *size);
