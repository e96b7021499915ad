/* The program entry point and the system profile (Win32 KERNEL), on Linux. */
#pragma once

#include "handles.h"

/* Supplied by the program; the platform's main calls it. */
SP_EXTERN_C int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

SP_EXTERN_C HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName);

/* Reads the system profile. The value (or the default when the entry is
   missing) is copied into `buffer`, cut to size - 1 characters and
   terminated; the result is the number of characters copied. */
SP_EXTERN_C DWORD WINAPI GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                                           DWORD size);
