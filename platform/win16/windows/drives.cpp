// The DOS drive services in the Windows build, through the C runtime's
// per-drive current directories.
#include "win16/drives.h"

#include <direct.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

namespace {

// Whether a directory's text begins with a drive letter: a working folder
// outside every drive (Wine's "\\?\unix\..." for a Unix folder no drive
// maps, or a network name) has none.
bool OnDrive(const char *text) {
    return ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z')) && text[1] == ':';
}

}  // namespace

// The runtime answers 0 for a working folder on no drive: there is then no
// current drive, and 0 says so.
unsigned DosGetCurrentDrive(void) {
    char text[MAX_PATH];
    if (!_getdcwd(0, text, (int)sizeof text) || !OnDrive(text)) return 0;
    return (unsigned)_getdrive();
}

int DosGetCurrentDirectory(unsigned drive, char *buffer, unsigned size) {
    if (drive > 26 || !buffer) return 0;
    // Drive 0 is the current one; a drive that does not exist gives nothing.
    // The runtime is given a buffer: asked to allocate one, it answers
    // nothing for a drive that is not the current one.
    char text[MAX_PATH];
    if (!_getdcwd((int)drive, text, (int)sizeof text) || !OnDrive(text)) return 0;
    size_t n = strlen(text);
    int ok = n + 1 <= size;
    if (ok) memcpy(buffer, text, n + 1);
    return ok;
}
