/* The name matching of ISRUNNING. */
#pragma once

#include <stdint.h>
#include <windows.h>

/* 1 when the name matches the pattern's "?" and "*" wildcards, ignoring the
   case of a to z; a pattern matches every name that begins with what it
   describes. The pattern is the host's text, the name the library's
   own. After "*" only the first occurrence of the next pattern
   character is tried, and that character is taken literally. */
int16_t WildcardMatch(LPCSTR pattern, const char *name);
