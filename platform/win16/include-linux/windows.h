/* The Windows 3.1 subset that the ZVEXT library uses, on Linux: one header
   per concern. */
#pragma once

#include "win16/handles.h"
#include "win16/strings.h"
#include "win16/resources.h"
#include "win16/module.h"
#include "win16/clock.h"
#include "win16/drives.h"
#include "win16/profile.h"
#include "win16/window.h"
#include "win16/keyboard.h"
#include "win16/commdlg.h"
