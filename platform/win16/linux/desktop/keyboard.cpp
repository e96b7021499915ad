// GetKeyState from the X server's keyboard (keys down from the keymap, the
// toggle bit from the lock indicators and locked modifiers) and VkKeyScan for the US layout.
#include <windows.h>

#include <X11/X.h>
#include <X11/keysym.h>
// xkb.h names a field "explicit", which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>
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

// The server's keyboard mapping: keysymsPerCode keysyms for each code from
// minCode on.
struct KeyboardMap {
    int minCode = 0, perCode = 0, count = 0;
    std::vector<xcb_keysym_t> keysyms;
    bool Carries(int code, const std::vector<KeySym> &wanted) const {
        if (code < minCode || code >= minCode + count) return false;
        for (int k = 0; k < perCode; ++k)
            for (KeySym s : wanted)
                if (keysyms[static_cast<size_t>((code - minCode) * perCode + k)] == s) return true;
        return false;
    }
};

bool ReadKeyboardMap(xcb_connection_t *c, KeyboardMap &out) {
    const xcb_setup_t *setup = xcb_get_setup(c);
    out.minCode = setup->min_keycode;
    out.count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t *reply = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<uint8_t>(out.count)), nullptr);
    if (!reply) return false;
    out.perCode = reply->keysyms_per_keycode;
    const xcb_keysym_t *first = xcb_get_keyboard_mapping_keysyms(reply);
    out.keysyms.assign(first, first + xcb_get_keyboard_mapping_keysyms_length(reply));
    std::free(reply);
    return out.keysyms.size() >= static_cast<size_t>(out.perCode * out.count);
}

// True when a key whose mapping holds one of the keysyms is down.
bool AnyDown(xcb_connection_t *c, const KeyboardMap &map, const std::vector<KeySym> &keysyms) {
    xcb_query_keymap_reply_t *keymap = xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr);
    if (!keymap) return false;
    bool down = false;
    for (int code = map.minCode; code < map.minCode + map.count && code < 256 && !down; ++code)
        down = (keymap->keys[code / 8] & (1 << (code % 8))) && map.Carries(code, keysyms);
    std::free(keymap);
    return down;
}

// The lock indicator that holds a lock key's toggle state, by name, and the
// lock key's keysym.
const char *IndicatorOf(int vk) {
    switch (vk) {
    case VK_CAPITAL: return "Caps Lock";
    case VK_NUMLOCK: return "Num Lock";
    case VK_SCROLL: return "Scroll Lock";
    default: return nullptr;
    }
}

// The modifiers bound to a key that carries one of the keysyms.
uint16_t ModifiersOf(xcb_connection_t *c, const KeyboardMap &map, const std::vector<KeySym> &keysyms) {
    xcb_get_modifier_mapping_reply_t *reply =
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr);
    if (!reply) return 0;
    const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(reply);
    uint16_t bits = 0;
    for (int m = 0; m < 8; ++m)
        for (int k = 0; k < reply->keycodes_per_modifier; ++k)
            if (map.Carries(codes[m * reply->keycodes_per_modifier + k], keysyms)) bits |= 1u << m;
    std::free(reply);
    return bits;
}

// The XKB extension, asked for once per connection.
bool UseXkb(xcb_connection_t *c) {
    static xcb_connection_t *asked = nullptr;
    static bool present = false;
    if (asked != c) {
        asked = c;
        xcb_xkb_use_extension_reply_t *reply = xcb_xkb_use_extension_reply(
            c, xcb_xkb_use_extension(c, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr);
        present = reply && reply->supported;
        std::free(reply);
    }
    return present;
}

// A lock is on when its named indicator is lit, or a modifier bound to its
// key is locked: the server keeps the state where it binds the key to a
// modifier (Caps Lock always has one), and where it binds none there is no
// state to read.
bool LockOn(xcb_connection_t *c, const KeyboardMap &map, int vk) {
    const char *indicator = IndicatorOf(vk);
    if (!indicator || !UseXkb(c)) return false;
    xcb_atom_t name = zv::x11::Atom(indicator);
    xcb_xkb_get_named_indicator_reply_t *lit = xcb_xkb_get_named_indicator_reply(
        c,
        xcb_xkb_get_named_indicator(c, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_LED_CLASS_DFLT_XI_CLASS,
                                    XCB_XKB_ID_DFLT_XI_ID, name),
        nullptr);
    bool on = lit && lit->found && lit->on;
    std::free(lit);
    if (on) return true;
    uint16_t bound = vk == VK_CAPITAL ? uint16_t{XCB_MOD_MASK_LOCK} : ModifiersOf(c, map, KeysymsOf(vk));
    if (bound == 0) return false;
    xcb_xkb_get_state_reply_t *state =
        xcb_xkb_get_state_reply(c, xcb_xkb_get_state(c, XCB_XKB_ID_USE_CORE_KBD), nullptr);
    on = state && (state->lockedMods & bound);
    std::free(state);
    return on;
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
        xcb_connection_t *c = zv::x11::Connection();
        KeyboardMap map;
        if (!c || !ReadKeyboardMap(c, map)) return 0;
        std::vector<KeySym> keysyms = KeysymsOf(virtualKey & 0xFF);
        int state = 0;
        if (!keysyms.empty() && AnyDown(c, map, keysyms)) state |= 0x8000;
        if (LockOn(c, map, virtualKey & 0xFF)) state |= 1;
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
