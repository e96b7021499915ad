/* The Win32 subset that the Sizeprobe programs use, on Linux.
   One header per concern; each is optional so that the pieces build alone. */
#ifndef SP_WINDOWS_H
#define SP_WINDOWS_H

#include "win32/handles.h"
#if __has_include("win32/gdi.h")
#include "win32/gdi.h"
#endif
#if __has_include("win32/format.h")
#include "win32/format.h"
#endif
#if __has_include("win32/user.h")
#include "win32/user.h"
#endif
#if __has_include("win32/kernel.h")
#include "win32/kernel.h"
#endif
#if __has_include("win32/print.h")
#include "win32/print.h"
#endif

#endif
