/* The one piece of READINIDATA that is its own: turning a key list into one
   text with "|" between the names. */
#pragma once

/* buffer holds names, each ended by a NUL, and one more NUL after the last;
   replaces every NUL between two names with "|". Looks at no byte beyond
   ZV_BUFFER_SIZE, and the result always ends within it. */
void JoinKeyList(char *buffer);
