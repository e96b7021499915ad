// FINDWINDOW and PAUSE. FINDWINDOW goes through the system's FindWindow:
// the Win16 layer's on Linux, Win32's in zvhost.exe, where a script's
// 16-bit handle is the low word of the window handle.
#include "host_functions.h"

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "own_window.h"

namespace zvhost {

bool IsHostFunction(const std::string &upperName) {
    return upperName == "FINDWINDOW" || upperName == "PAUSE";
}

bool CallHostFunction(const std::string &upperName, const std::vector<HostArgument> &args, int32_t &out,
                      std::string &error) {
    if (upperName == "PAUSE") {
        if (args.size() != 1 || args[0].isText) {
            error = "PAUSE takes one number, the milliseconds";
            return false;
        }
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(args[0].number);
        while (std::chrono::steady_clock::now() < end) {
            PumpOwnWindow();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        out = 0;
        return true;
    }
    if (args.size() != 1 || !args[0].isText) {
        error = "FINDWINDOW takes one text, the window's title";
        return false;
    }
    HWND window = FindWindow(NULL, args[0].text.c_str());
    // An integer handle on Linux, a pointer on Win32: a plain cast takes either.
    out = static_cast<uint16_t>((uintptr_t)window);
    return true;
}

}  // namespace zvhost
