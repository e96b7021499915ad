/* Identifiers and window styles used by the library's resource script. */
#pragma once

/* The module's description: its version resource's, and the text the Linux
   library carries where a reader of its bytes finds it. */
#define ZVEXT_DESCRIPTION  "Function library for Zorvan. Free to use and to copy for any purpose."
#define ZVEXT_VERSION_TEXT "1.0"

#define IDS_NEEDS_NEWER_HOST 1
#define IDS_ZERO_PARAMETER   2
#define IDS_HELP_FIRST       512 /* help line n is text IDS_HELP_FIRST + n */

#define IDC_ABOUT_NAME   720
#define IDC_ABOUT_CREDIT 721
#define IDC_ABOUT_NOTICE 722

#ifndef IDOK
#define IDOK 1
#endif
#ifndef WS_CAPTION
#define WS_POPUP      0x80000000L
#define WS_CAPTION    0x00C00000L
#define WS_SYSMENU    0x00080000L
#define WS_VISIBLE    0x10000000L
#define WS_GROUP      0x00020000L
#define WS_TABSTOP    0x00010000L
#define DS_MODALFRAME 0x0080L
#define SS_CENTER     0x0001L
#define SS_ICON       0x0003L
#define WS_CHILD      0x40000000L
#endif
