// GetKeyState from the X server's keyboard (keys down from the keymap, the
// toggle bit from the lock indicators) and VkKeyScan for the US layout.
#include <windows.h>

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <vector>

#include "x11display.h"

namespace {

// The keysyms of the keys a virtual-key code stands for.
std::vector<KeySym> KeysymsOf(int vk) {
    if (vk >= 'A' && vk <= 'Z') return {static_cast<KeySym>(XK_a + (vk - 'A'))};
    if (vk >= '0' && vk <= '9') return {static_cast<KeySym>(XK_0 + (vk - '0'))};
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return {static_cast<KeySym>(XK_KP_0 + (vk - VK_NUMPAD0))};
    if (vk >= VK_F1 && vk <= VK_F24) return {static_cast<KeySym>(XK_F1 + (vk - VK_F1))};
    switch (vk) {
    case VK_CANCEL: return {XK_Break};
    case VK_BACK: return {XK_BackSpace};
    case VK_TAB: return {XK_Tab, XK_ISO_Left_Tab};
    case VK_CLEAR: return {XK_Clear, XK_KP_Begin};
    case VK_RETURN: return {XK_Return, XK_KP_Enter};
    case VK_SHIFT: return {XK_Shift_L, XK_Shift_R};
    case VK_CONTROL: return {XK_Control_L, XK_Control_R};
    case VK_MENU: return {XK_Alt_L, XK_Alt_R, XK_Meta_L, XK_Meta_R};
    case 0xA0: return {XK_Shift_L};
    case 0xA1: return {XK_Shift_R};
    case 0xA2: return {XK_Control_L};
    case 0xA3: return {XK_Control_R};
    case 0xA4: return {XK_Alt_L, XK_Meta_L};
    case 0xA5: return {XK_Alt_R, XK_Meta_R};
    case VK_PAUSE: return {XK_Pause};
    case VK_CAPITAL: return {XK_Caps_Lock};
    case VK_ESCAPE: return {XK_Escape};
    case VK_SPACE: return {XK_space};
    case VK_PRIOR: return {XK_Prior, XK_KP_Prior};
    case VK_NEXT: return {XK_Next, XK_KP_Next};
    case VK_END: return {XK_End, XK_KP_End};
    case VK_HOME: return {XK_Home, XK_KP_Home};
    case VK_LEFT: return {XK_Left, XK_KP_Left};
    case VK_UP: return {XK_Up, XK_KP_Up};
    case VK_RIGHT: return {XK_Right, XK_KP_Right};
    case VK_DOWN: return {XK_Down, XK_KP_Down};
    case VK_SNAPSHOT: return {XK_Print};
    case VK_INSERT: return {XK_Insert, XK_KP_Insert};
    case VK_DELETE: return {XK_Delete, XK_KP_Delete};
    case VK_HELP: return {XK_Help};
    case VK_MULTIPLY: return {XK_KP_Multiply};
    case VK_ADD: return {XK_KP_Add};
    case VK_SUBTRACT: return {XK_KP_Subtract};
    case VK_DECIMAL: return {XK_KP_Decimal};
    case VK_DIVIDE: return {XK_KP_Divide};
    case VK_NUMLOCK: return {XK_Num_Lock};
    case VK_SCROLL: return {XK_Scroll_Lock};
    case VK_OEM_1: return {XK_semicolon};
    case VK_OEM_PLUS: return {XK_equal};
    case VK_OEM_COMMA: return {XK_comma};
    case VK_OEM_MINUS: return {XK_minus};
    case VK_OEM_PERIOD: return {XK_period};
    case VK_OEM_2: return {XK_slash};
    case VK_OEM_3: return {XK_grave};
    case VK_OEM_4: return {XK_bracketleft};
    case VK_OEM_5: return {XK_backslash};
    case VK_OEM_6: return {XK_bracketright};
    case VK_OEM_7: return {XK_apostrophe};
    default: return {};
    }
}

// True when a key whose mapping holds one of the keysyms is down.
bool AnyDown(Display *display, const std::vector<KeySym> &keysyms) {
    char keys[32];
    XQueryKeymap(display, keys);
    int minCode = 0, maxCode = 0;
    XDisplayKeycodes(display, &minCode, &maxCode);
    int perCode = 0;
    KeySym *map =
        XGetKeyboardMapping(display, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
    if (!map) return false;
    bool down = false;
    for (int code = minCode; code <= maxCode && !down; ++code) {
        if (!(keys[code / 8] & (1 << (code % 8)))) continue;
        for (int k = 0; k < perCode && !down; ++k)
            for (KeySym s : keysyms) down = down || map[(code - minCode) * perCode + k] == s;
    }
    XFree(map);
    return down;
}

// The lock indicator that holds a lock key's toggle state, by name.
const char *IndicatorOf(int vk) {
    switch (vk) {
    case VK_CAPITAL: return "Caps Lock";
    case VK_NUMLOCK: return "Num Lock";
    case VK_SCROLL: return "Scroll Lock";
    default: return nullptr;
    }
}

bool LockOn(Display *display, int vk) {
    const char *indicator = IndicatorOf(vk);
    if (!indicator) return false;
    Bool on = False;
    Atom name = XInternAtom(display, indicator, False);
    if (XkbGetNamedIndicator(display, name, nullptr, &on, nullptr, nullptr) && on) return true;
    // Caps Lock shows in the locked modifiers also where no indicator is named.
    XkbStateRec state;
    return vk == VK_CAPITAL && XkbGetState(display, XkbUseCoreKbd, &state) == Success &&
           (state.locked_mods & LockMask);
}

// The US layout: for each printable ASCII character from the space, its
// virtual key, and whether Shift types it.
struct UsKey {
    unsigned char vk;
    unsigned char shift;
};

UsKey UsLayout(unsigned char c) {
    static const char unshifted[] = "`-=[]\\;',./";
    static const char shifted[] = "~_+{}|:\"<>?";
    static const unsigned char oem[] = {VK_OEM_3,     VK_OEM_MINUS,  VK_OEM_PLUS, VK_OEM_4,
                                        VK_OEM_6,     VK_OEM_5,      VK_OEM_1,    VK_OEM_7,
                                        VK_OEM_COMMA, VK_OEM_PERIOD, VK_OEM_2};
    static const char digitsShifted[] = ")!@#$%^&*(";
    if (c >= 'a' && c <= 'z') return {static_cast<unsigned char>(c - 'a' + 'A'), 0};
    if (c >= 'A' && c <= 'Z') return {c, 1};
    if (c >= '0' && c <= '9') return {c, 0};
    if (c == ' ') return {VK_SPACE, 0};
    for (int i = 0; i < 10; ++i)
        if (digitsShifted[i] == c) return {static_cast<unsigned char>('0' + i), 1};
    for (int i = 0; unshifted[i]; ++i) {
        if (unshifted[i] == c) return {oem[i], 0};
        if (shifted[i] == c) return {oem[i], 1};
    }
    return {0, 0};
}

}  // namespace

// No exception leaves the C services: running out of memory answers as a key up.
int WINAPI GetKeyState(int virtualKey) {
    try {
        Display *display = zv::x11::Connection();
        if (!display) return 0;
        std::vector<KeySym> keysyms = KeysymsOf(virtualKey & 0xFF);
        int state = 0;
        if (!keysyms.empty() && AnyDown(display, keysyms)) state |= 0x8000;
        if (LockOn(display, virtualKey & 0xFF)) state |= 1;
        return static_cast<int16_t>(state);
    } catch (...) {
        return 0;
    }
}

int WINAPI VkKeyScan(UINT character) {
    unsigned char c = static_cast<unsigned char>(character);
    switch (c) {
    case '\b': return VK_BACK;
    case '\t': return VK_TAB;
    case '\r': return VK_RETURN;
    case 0x1B: return VK_ESCAPE;
    default: break;
    }
    // Ctrl with a letter types the control characters 1 to 26.
    if (c >= 1 && c <= 26) return 0x200 | ('A' + c - 1);
    UsKey key = UsLayout(c);
    if (key.vk == 0) return -1;
    return (key.shift ? 0x100 : 0) | key.vk;
}
