// The KERNEL and USER operations ZVHOST16 calls, each a FAR PASCAL call on
// the caller's stack through the runtime. Texts go as far pointers into the
// host's data segment; handles and counts are 16-bit words.
#pragma once

#include <stdint.h>

#include "runtime.h"

// KERNEL: modules. LoadLibrary answers the instance, or an error below 32.
uint16_t SysLoadLibrary(const char *name);
void SysFreeLibrary(uint16_t module);
// An export by name, or by ordinal when name is null.
FarPointer SysGetProcAddress(uint16_t module, const char *name, uint16_t ordinal);

// KERNEL: files. Open answers a handle, or 0xFFFF (HFILE_ERROR).
constexpr uint16_t kFileError = 0xFFFF;
uint16_t SysOpenRead(const char *path);
uint16_t SysCreate(const char *path);
uint16_t SysRead(uint16_t file, void *to, uint16_t count);
uint16_t SysWrite(uint16_t file, const void *from, uint16_t count);
void SysClose(uint16_t file);

// USER: windows and messages.
uint16_t SysFindWindow(const char *title);
uint16_t SysCreateStaticWindow(uint16_t instance, const char *title);
void SysShowWindow(uint16_t window, uint16_t command);
void SysDestroyWindow(uint16_t window);
// Dispatches every message waiting for the task; yields to the others.
void SysPumpMessages();
uint32_t SysTickCount();
// DialogBoxParam (with no parameter) of the named template of that module, with the procedure given.
int16_t SysDialogBox(uint16_t module, const char *templateName, uint16_t owner, FarPointer procedure);
void SysEndDialog(uint16_t dialog, uint16_t result);
