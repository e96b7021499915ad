/* The Win32 subset that the Sizeprobe programs use, on Linux, one header
   per concern. */
#pragma once

#include "win32/handles.h"
#include "win32/gdi.h"
#include "win32/format.h"
#include "win32/user.h"
#include "win32/kernel.h"
#include "win32/print.h"
