// A recording stand-in for the platform operations the shell calls, so the
// shell's real sources run without a display or a printer.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace fake {

struct State {
    std::vector<std::string> calls;  // "Name(args)" in call order
    // Profile
    const char *profileEntry = nullptr;  // null: the entry is missing
    // Printer operations' results
    bool createDcFails = false;
    bool createWindowFails = false;
    int startDocResult = 1, startPageResult = 1, endPageResult = 1, endDocResult = 1;
    int horzRes = 4800, vertRes = 6600;
    // What the shell handed over
    std::string docName;
    int docCbSize = -1;
    const char *docOutput = "unset";
    int cursorCount = 0;
    HCURSOR cursor = nullptr;
    WNDCLASSA registered{};
    std::vector<MSG> messages;  // what GetMessageA returns, in order
    LRESULT defResult = 0;
};

extern State state;
void Reset();
std::string Calls();  // every call, joined by "; "

// Handles the fakes hand out.
extern HWND const mainWindow;
extern HDC const paintDc;
extern HDC const printerDc;
extern HCURSOR const waitCursor;
extern HCURSOR const arrowCursor;

}  // namespace fake
