/* The name matching of ISRUNNING. */
#pragma once

/* 1 when the name matches the pattern's "?" and "*" wildcards, ignoring the
   case of a to z; a pattern matches every name that begins with what it
   describes. After "*" only the first occurrence of the next pattern
   character is tried, and that character is taken literally. */
int WildcardMatch(const char *pattern, const char *name);
