// The DOS drive services in the Windows build, through the C runtime's
// per-drive current directories.
#include "win16/drives.h"

#include <direct.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

unsigned DosGetCurrentDrive(void) { return (unsigned)_getdrive(); }

int DosGetCurrentDirectory(unsigned drive, char *buffer, unsigned size) {
    if (drive > 26 || !buffer) return 0;
    // Drive 0 is the current one; a drive that does not exist gives nothing.
    // The runtime is given a buffer: asked to allocate one, it answers
    // nothing for a drive that is not the current one.
    char text[MAX_PATH];
    if (!_getdcwd((int)drive, text, (int)sizeof text)) return 0;
    size_t n = strlen(text);
    int ok = n + 1 <= size;
    if (ok) memcpy(buffer, text, n + 1);
    return ok;
}
