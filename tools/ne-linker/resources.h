// The resources of windres's Win32 .res as a Windows 3.1 module holds
// them: string tables in ANSI with byte lengths, dialog templates in the
// 16-bit template form, icons and icon groups as they are.
#pragma once

#include <string>
#include <vector>

#include "module.h"

namespace ne {

// Converts every resource of the file; throws LinkError for one that has
// no 16-bit form. Types with no use in the module (the version block) are
// left out, each with a note on standard error.
std::vector<Resource> ConvertResources(const std::string &resPath);

// One Win32 dialog template in the 16-bit form (exposed for the tests).
std::vector<uint8_t> ConvertDialog(const uint8_t *data, size_t size, const std::string &what);

}  // namespace ne
