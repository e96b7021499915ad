/* The Windows 3.1 subset that the ZVEXT library uses, on Linux.
   One header per concern; each is optional so that the pieces build alone. */
#ifndef ZV_WINDOWS_H
#define ZV_WINDOWS_H

#include "win16/base.h"
#if __has_include("win16/strings.h")
#include "win16/strings.h"
#endif
#if __has_include("win16/resources.h")
#include "win16/resources.h"
#endif
#if __has_include("win16/module.h")
#include "win16/module.h"
#endif
#if __has_include("win16/clock.h")
#include "win16/clock.h"
#endif
#if __has_include("win16/drives.h")
#include "win16/drives.h"
#endif
#if __has_include("win16/profile.h")
#include "win16/profile.h"
#endif
#if __has_include("win16/windows.h")
#include "win16/windows.h"
#endif
#if __has_include("win16/keyboard.h")
#include "win16/keyboard.h"
#endif
#if __has_include("win16/tasks.h")
#include "win16/tasks.h"
#endif
#if __has_include("win16/dialogs.h")
#include "win16/dialogs.h"
#endif

#endif
