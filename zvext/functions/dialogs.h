/* The filter list of FILEOPENBOX and FILESAVEBOX. */
#pragma once

#include <stdint.h>
#include <windows.h>

/* Builds the platform's filter list in out (ZV_BUFFER_SIZE bytes): the
   script's description and pattern (the host's texts) when both are given
   (non-null), then "All Files (*.*)" with "*.*", then the final NUL. Nothing is written past
   the buffer: when the two texts together exceed 233 characters the
   description is cut to what is left beside the pattern, and when the
   pattern leaves no room for a description of one character the script's
   entry is left out. Returns the bytes used, the final NUL included. */
int16_t BuildFilterList(char *out, LPCSTR description, LPCSTR pattern);
