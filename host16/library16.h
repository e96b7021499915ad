// The 16-bit ZVEXT.DLL as ZVHOST16 reaches it: its entry points, looked up
// by name and by ordinal, each called FAR PASCAL with its arguments as the
// library's module definition gives them.
#pragma once

#include <stdint.h>

#include "runtime.h"

struct Library {
    uint16_t instance;
    FarPointer load, reset, func, sfunc, getVersion, getErrStr, getHelp;
};

// Loads the module; false with the message written when it does not load or
// lacks an entry, or when an entry's name and ordinal give two addresses.
bool OpenLibrary(const char *path, Library &lib);
void CloseLibrary(Library &lib);

uint16_t CallLoad(const Library &lib, uint32_t unused, uint16_t errorBase);
uint16_t CallReset(const Library &lib, uint16_t tag, FarPointer service);
uint16_t CallFunc(const Library &lib, FarPointer block, uint16_t index, FarPointer service, uint16_t window);
uint16_t CallShortFunc(const Library &lib, FarPointer pointer, uint16_t word, uint16_t index,
                       FarPointer service, uint16_t window);
uint16_t CallGetVersion(const Library &lib, uint16_t *version, char *buffer, uint16_t size);
// ZVGETERRSTR or ZVGETHELP: a number, a buffer and its size.
uint16_t CallGetText(FarPointer entry, uint16_t number, char *buffer, uint16_t size);
