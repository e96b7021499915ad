// The FAR PASCAL entry glue of a module's exports, as nasm source that
// uses the runtime's export macros (platform/win16/win31/runtime/export.inc).
#pragma once

#include <string>
#include <vector>

#include "tables.h"

namespace ne {

std::string ExportGlue(const std::vector<ExportRow> &exports, const std::string &tableName);

}  // namespace ne
