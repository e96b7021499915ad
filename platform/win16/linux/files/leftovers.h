// The temporary files a writer makes beside the file it replaces, and the
// removal of those that writers killed in the middle left behind.
#pragma once

#include "fileopen.h"

#include <sys/types.h>

#include <string>

namespace zv::files {

// Creates a new temporary file with mode (less the umask) in folder (a
// handle of OpenBeneath), locked for as long as it stays open, and gives
// its name.
Fd CreateTemporary(int folder, mode_t mode, std::string &name);

// Removes from folder the temporary files of writers that are gone: names
// of CreateTemporary's pattern whose writer process no longer runs and
// whose lock nobody holds.
void RemoveLeftovers(int folder);

}  // namespace zv::files
