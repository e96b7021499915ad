// What the linker wrote, as text: the header's fields, the segments, the
// names, the entries, the imports, the relocation records and the
// resources, one line each, in the terms winedump uses for them, so that a
// test can hold the file as winedump reads it against this.
#pragma once

#include <string>

#include "module.h"

namespace ne {

std::string ModuleMap(const Module &m);

}  // namespace ne
