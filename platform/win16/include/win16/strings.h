/* Windows 3.1 text operations on ANSI (Windows-1252) texts. */
#pragma once

#include "win16/handles.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Upper-cases a zero-terminated text in place; returns the text. */
LPSTR WINAPI AnsiUpper(LPSTR text);
/* Lower-cases a zero-terminated text in place; returns the text. */
LPSTR WINAPI AnsiLower(LPSTR text);
/* Bytes before the terminating zero; 0 for a null pointer. */
int WINAPI lstrlen(LPCSTR text);
LPSTR WINAPI lstrcpy(LPSTR dest, LPCSTR src);
LPSTR WINAPI lstrcat(LPSTR dest, LPCSTR src);
/* Compares two texts ignoring the case of letters: <0, 0 or >0. */
int WINAPI lstrcmpi(LPCSTR a, LPCSTR b);
/* Copies at most size - 1 bytes of src and a terminating zero (nothing when
   size is 0 or less); returns dest. */
LPSTR WINAPI lstrcpyn(LPSTR dest, LPCSTR src, int size);

#ifdef __cplusplus
}
#endif
