// USER's key state and KEYBOARD's key mapping.
#include <windows.h>

WIN16_IMPORT(USER, GETKEYSTATE);
WIN16_IMPORT(KEYBOARD, VKKEYSCAN);

int16_t GetKeyState(int32_t virtualKey) {
    return ZvSystemProc<int16_t(int16_t)>(Win16Import_GETKEYSTATE)(static_cast<int16_t>(virtualKey));
}

int16_t VkKeyScan(UINT character) { return ZvSystemProc<int16_t(UINT)>(Win16Import_VKKEYSCAN)(character); }
