// FINDWINDOW, through the system's FindWindow: the Win16 layer's on Linux,
// Win32's in zvhost.exe, where a script's 16-bit handle is the low word of
// the window handle.
#include "host_functions.h"

#include <windows.h>

#include <cstdint>

namespace zvhost {

bool IsHostFunction(const std::string &upperName) { return upperName == "FINDWINDOW"; }

bool CallHostFunction(const std::string &upperName, const std::vector<std::string> &texts, int32_t &out,
                      std::string &error) {
    if (upperName != "FINDWINDOW") {
        error = "unknown host function " + upperName;
        return false;
    }
    if (texts.size() != 1) {
        error = "FINDWINDOW takes one text, the window's title";
        return false;
    }
    HWND window = FindWindow(NULL, texts[0].c_str());
    // An integer handle on Linux, a pointer on Win32: a plain cast takes either.
    out = static_cast<uint16_t>((uintptr_t)window);
    return true;
}

}  // namespace zvhost
