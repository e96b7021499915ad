// SETWINDOWTEXT and SHOWWINDOW, on any window whose handle a script holds.
#include "functions.h"

#include "win16/tasks.h"

#include <windows.h>

uint16_t SetWindowTextHandler(LPCALLBLOCK call, LPSTR argTop) {
    HWND window = ZvWindowFromWord(static_cast<WORD>(GetIntArg(argTop, 1)));
    LPCSTR text = GetStringArg(argTop, 2);
    int32_t value = 0;
    if (IsWindow(window)) {
        SetWindowText(window, text);
        value = 1;
    }
    return SetResult(call, TYPE_INT, value);
}

uint16_t ShowWindowHandler(LPCALLBLOCK call, LPSTR argTop) {
    HWND window = ZvWindowFromWord(static_cast<WORD>(GetIntArg(argTop, 1)));
    int16_t command = GetIntArg(argTop, 2);
    int32_t value = 0;
    if (IsWindow(window)) value = static_cast<int16_t>(ShowWindow(window, command));
    return SetResult(call, TYPE_INT, value);
}
