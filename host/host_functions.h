// The host's own script functions, beside those the library registers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zvhost {

// FINDWINDOW("title"): the 16-bit handle of the top-level window with that
// title, 0 when none has it; a script hands it to the window functions.
bool IsHostFunction(const std::string &upperName);
// The function's integer answer, or false with the reason in error.
bool CallHostFunction(const std::string &upperName, const std::vector<std::string> &texts, int32_t &out,
                      std::string &error);

}  // namespace zvhost
