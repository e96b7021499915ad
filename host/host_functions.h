// The host's own script functions, beside those the library registers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zvhost {

// FINDWINDOW("title"): the 16-bit handle of the top-level window with that
// title, 0 when none has it; a script hands it to the window functions.
// PAUSE(milliseconds): waits that long while the host's own window takes its
// messages (a test holds a key meanwhile); answers 0.
bool IsHostFunction(const std::string &upperName);
// The function's integer answer, or false with the reason in error.
// Each argument is a text or, when isText is false, a number.
struct HostArgument {
    bool isText;
    std::string text;
    int32_t number;
};
bool CallHostFunction(const std::string &upperName, const std::vector<HostArgument> &args, int32_t &out,
                      std::string &error);

}  // namespace zvhost
