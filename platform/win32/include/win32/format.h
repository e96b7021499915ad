/* Formatted text into a caller's buffer (wsprintfA), on Linux. */
#pragma once

#include <stdarg.h>
#include "handles.h"

/* Writes at most 1024 bytes, the terminator included; returns the number of
   characters written without the terminator. Knows %d %i %u %x %X %c %s %%,
   with the flags '-', '0' and '#', a width, a precision and the 'l' and 'h'
   size prefixes; no floating point. */
SP_EXTERN_C int wsprintfA(LPSTR buffer, LPCSTR format, ...);
SP_EXTERN_C int WINAPI wvsprintfA(LPSTR buffer, LPCSTR format, va_list args);
