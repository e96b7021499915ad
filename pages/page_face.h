/* The face every test page draws in: "Times New Roman Bold" unless a tool
   names another (the programs keep the default). */
#pragma once

#include <windows.h>

/* The face name the pages pass to CreateDeciPointFont. */
const char *PageFaceName(void);

/* Replaces it for every page drawn afterwards; NULL or "" restores the
   default. A name longer than a face name holds (31 characters) is cut. */
void SetPageFaceName(const char *name);
