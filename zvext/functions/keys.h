/* The key notation of ISKEYDOWN and ISKEYSHIFTED: a character, or a key
   name in braces, turned into a virtual-key code. */
#pragma once

#include <stdint.h>
#include <windows.h>

#define KEY_NAME_COUNT 50

typedef struct KeyName {
    const char *name; /* lower case, the function keys as "F1" to "F24" */
    uint8_t virtualKey;
} KeyName;

extern const KeyName KeyNameTable[KEY_NAME_COUNT];

/* The virtual-key code the text names, or 0 when it names no key. A single
   character (or one in braces) is the key that types it, through
   VkKeyScan; other names in braces are looked up in KeyNameTable without
   regard to case. The text is only read. */
uint8_t ParseKeyName(LPCSTR text);
