#include "desktop16.h"

#include "answers16.h"
#include "system16.h"
#include "text16.h"

uint16_t hostInstance;

namespace {

constexpr uint16_t kWmInitDialog = 0x0110, kWmCommand = 0x0111;
constexpr uint16_t kIdOk = 1, kIdCancel = 2;
constexpr uint16_t kSwShowNormal = 1;

uint16_t ownWindow;
uint16_t dialogLibrary;
uint16_t dialogOwner;

int32_t Pause(int32_t milliseconds) {
    uint32_t start = SysTickCount();
    // The messages of every task: other tasks run meanwhile.
    while (static_cast<int32_t>(SysTickCount() - start) < milliseconds) SysPumpMessages();
    return 0;
}

int32_t ShowAbout() {
    FarPointer procedure = SysGetProcAddress(hostInstance, "ABOUTDIALOGPROC", 0);
    if (procedure.selector == 0 || dialogLibrary == 0) return -1;
    return SysDialogBox(dialogLibrary, "ABOUTBOX", dialogOwner, procedure);
}

}  // namespace

uint16_t OpenOwnWindow(const char *title) {
    ownWindow = SysCreateStaticWindow(hostInstance, title);
    if (ownWindow) SysShowWindow(ownWindow, kSwShowNormal);
    PumpOwnWindow();
    return ownWindow;
}

void CloseOwnWindow() {
    if (ownWindow) SysDestroyWindow(ownWindow);
    ownWindow = 0;
}

void PumpOwnWindow() {
    if (ownWindow) SysPumpMessages();
}

void SetDialogContext(uint16_t libraryInstance, uint16_t ownerWindow) {
    dialogLibrary = libraryInstance;
    dialogOwner = ownerWindow;
}

bool IsHostFunction(const char *upperName) {
    return SameText(upperName, "FINDWINDOW") || SameText(upperName, "PAUSE") ||
           SameText(upperName, "ABOUTBOX");
}

bool CallHostFunction(const char *upperName, const Argument *args, uint8_t count, int32_t &out,
                      const char *&error) {
    FlushAnswers();  // each may wait
    if (SameText(upperName, "PAUSE")) {
        if (count != 1 || args[0].kind != Argument::Int) {
            error = "PAUSE takes one number, the milliseconds";
            return false;
        }
        out = Pause(args[0].number);
        return true;
    }
    if (SameText(upperName, "ABOUTBOX")) {
        if (count != 0) {
            error = "ABOUTBOX takes no arguments";
            return false;
        }
        out = ShowAbout();
        return true;
    }
    if (count != 1 || args[0].kind != Argument::Text) {
        error = "FINDWINDOW takes one text, the window's title";
        return false;
    }
    out = SysFindWindow(args[0].text);
    return true;
}

extern "C" uint16_t AboutDialogProc(uint16_t dialog, uint16_t message, uint16_t wParam, uint32_t) {
    if (message == kWmInitDialog) return 1;  // the system sets the focus
    if (message == kWmCommand && (wParam == kIdOk || wParam == kIdCancel)) {
        SysEndDialog(dialog, wParam);
        return 1;
    }
    return 0;
}
