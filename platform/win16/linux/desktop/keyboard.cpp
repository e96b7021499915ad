// GetKeyState from the X server's keyboard (keys down from the keymap, the
// toggle bit from the lock indicators and locked modifiers) and VkKeyScan
// for the layout the server has (XKB).
#include <windows.h>

#include <X11/X.h>
#include <X11/keysym.h>
// xkb.h names a field "explicit", which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "keylayout.h"
#include "x11display.h"

namespace {

using namespace zv;

// The keysyms of the keys a virtual-key code stands for, where the layout
// does not decide it.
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
    default: return {};
    }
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

// The shift state that a modifier mask stands for (Shift, Control, Mod1 as
// Alt, Mod5 as AltGr, that is Ctrl+Alt); unreachable with any other modifier.
uint8_t ShiftOfMods(uint8_t mods) {
    if (mods & ~(XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_5))
        return keys::kUnreachable;
    uint8_t shift = 0;
    if (mods & XCB_MOD_MASK_SHIFT) shift |= 1;
    if (mods & XCB_MOD_MASK_CONTROL) shift |= 2;
    if (mods & XCB_MOD_MASK_1) shift |= 4;
    if (mods & XCB_MOD_MASK_5) shift |= 6;
    return shift;
}

// The fewest shift keys that reach each level of each key type.
std::vector<std::vector<uint8_t>> LevelShifts(const xcb_xkb_get_map_reply_t *reply,
                                              const xcb_xkb_get_map_map_t &map) {
    std::vector<std::vector<uint8_t>> types;
    for (xcb_xkb_key_type_iterator_t t = xcb_xkb_get_map_map_types_rtrn_iterator(reply, &map); t.rem;
         xcb_xkb_key_type_next(&t)) {
        std::vector<uint8_t> shifts(t.data->numLevels, keys::kUnreachable);
        if (!shifts.empty()) shifts[0] = 0;
        const xcb_xkb_kt_map_entry_t *entries = xcb_xkb_key_type_map(t.data);
        for (int e = 0; e < xcb_xkb_key_type_map_length(t.data); ++e) {
            const xcb_xkb_kt_map_entry_t &entry = entries[e];
            if (!entry.active || entry.level >= shifts.size() || (entry.mods_mask == 0 && entry.level != 0))
                continue;
            uint8_t shift = ShiftOfMods(entry.mods_mask);
            if (shift != keys::kUnreachable &&
                (shifts[entry.level] == keys::kUnreachable ||
                 __builtin_popcount(shift) < __builtin_popcount(shifts[entry.level])))
                shifts[entry.level] = shift;
        }
        types.push_back(std::move(shifts));
    }
    return types;
}

// The layout the server has now, read afresh on every call so that a change
// of layout is seen at once: each key's levels in the active group, from
// XKB; from the core keyboard mapping (two levels, no names) on a server
// without XKB.
bool ReadLayout(xcb_connection_t *c, keys::Layout &out) {
    out.clear();
    if (UseXkb(c)) {
        xcb_xkb_get_map_cookie_t mapCookie = xcb_xkb_get_map(
            c, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS, 0, 0, 0, 0, 0,
            0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        xcb_xkb_get_names_cookie_t namesCookie =
            xcb_xkb_get_names(c, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_NAME_DETAIL_KEY_NAMES);
        xcb_xkb_get_state_cookie_t stateCookie = xcb_xkb_get_state(c, XCB_XKB_ID_USE_CORE_KBD);
        xcb_xkb_get_map_reply_t *reply = xcb_xkb_get_map_reply(c, mapCookie, nullptr);
        xcb_xkb_get_names_reply_t *names = xcb_xkb_get_names_reply(c, namesCookie, nullptr);
        xcb_xkb_get_state_reply_t *state = xcb_xkb_get_state_reply(c, stateCookie, nullptr);
        bool ok = reply && state;
        if (ok) {
            xcb_xkb_get_map_map_t map;
            xcb_xkb_get_map_map_unpack(xcb_xkb_get_map_map(reply), reply->nTypes, reply->nKeySyms,
                                       reply->nKeyActions, reply->totalActions, reply->totalKeyBehaviors,
                                       reply->virtualMods, reply->totalKeyExplicit, reply->totalModMapKeys,
                                       reply->totalVModMapKeys, reply->present, &map);
            std::vector<std::vector<uint8_t>> types = LevelShifts(reply, map);
            xcb_xkb_get_names_value_list_t list{};
            if (names)
                xcb_xkb_get_names_value_list_unpack(xcb_xkb_get_names_value_list(names), names->nTypes,
                                                    names->indicators, names->virtualMods, names->groupNames,
                                                    names->nKeys, names->nKeyAliases, names->nRadioGroups,
                                                    names->which, &list);
            int code = reply->firstKeySym;
            for (xcb_xkb_key_sym_map_iterator_t k = xcb_xkb_get_map_map_syms_rtrn_iterator(reply, &map);
                 k.rem && code < 256; xcb_xkb_key_sym_map_next(&k), ++code) {
                int groups = k.data->groupInfo & 0x0F;
                if (groups == 0 || k.data->width == 0) continue;
                // A group past the key's last wraps round, the default.
                int group = state->group % groups;
                keys::LayoutKey key;
                key.code = static_cast<uint8_t>(code);
                if (names && list.keyNames && code >= names->firstKey &&
                    code < names->firstKey + names->nKeys) {
                    const char *n = list.keyNames[code - names->firstKey].name;
                    key.name.assign(n, strnlen(n, 4));
                }
                const xcb_keysym_t *syms = xcb_xkb_key_sym_map_syms(k.data);
                uint8_t type = k.data->kt_index[group & 3];
                for (int level = 0; level < k.data->width; ++level) {
                    size_t at = static_cast<size_t>(group * k.data->width + level);
                    if (at >= static_cast<size_t>(xcb_xkb_key_sym_map_syms_length(k.data))) break;
                    key.keysyms.push_back(syms[at]);
                    key.shifts.push_back(type < types.size() &&
                                                 static_cast<size_t>(level) < types[type].size()
                                             ? types[type][static_cast<size_t>(level)]
                                             : keys::kUnreachable);
                }
                out.push_back(std::move(key));
            }
        }
        std::free(reply);
        std::free(names);
        std::free(state);
        return ok;
    }
    const xcb_setup_t *setup = xcb_get_setup(c);
    int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t *reply = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<uint8_t>(count)), nullptr);
    if (!reply) return false;
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(reply);
    int per = reply->keysyms_per_keycode;
    if (xcb_get_keyboard_mapping_keysyms_length(reply) >= per * count)
        for (int k = 0; k < count; ++k) {
            keys::LayoutKey key;
            key.code = static_cast<uint8_t>(setup->min_keycode + k);
            for (int level = 0; level < per && level < 2; ++level) {
                key.keysyms.push_back(syms[k * per + level]);
                key.shifts.push_back(static_cast<uint8_t>(level));
            }
            out.push_back(std::move(key));
        }
    std::free(reply);
    return true;
}

bool Carries(const keys::LayoutKey &key, const std::vector<KeySym> &wanted) {
    return std::any_of(key.keysyms.begin(), key.keysyms.end(), [&](uint32_t s) {
        return std::find(wanted.begin(), wanted.end(), s) != wanted.end();
    });
}

// The keys that a virtual key stands for: by the layout for letters, digits
// and the OEM keys, by keysym for the others.
std::vector<uint8_t> KeysOf(const keys::Layout &layout, int vk) {
    std::vector<uint8_t> codes;
    if (keys::LayoutDecides(vk)) {
        keys::VirtualKeys vks = keys::VirtualKeysOf(layout);
        for (const keys::LayoutKey &key : layout)
            if (vks[key.code] == vk) codes.push_back(key.code);
        return codes;
    }
    std::vector<KeySym> keysyms = KeysymsOf(vk);
    for (const keys::LayoutKey &key : layout)
        if (!keysyms.empty() && Carries(key, keysyms)) codes.push_back(key.code);
    return codes;
}

// True when one of the keys is down.
bool AnyDown(xcb_connection_t *c, const std::vector<uint8_t> &codes) {
    if (codes.empty()) return false;
    xcb_query_keymap_reply_t *keymap = xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr);
    if (!keymap) return false;
    bool down = false;
    for (uint8_t code : codes) down = down || (keymap->keys[code / 8] & (1 << (code % 8)));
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
uint16_t ModifiersOf(xcb_connection_t *c, const keys::Layout &layout, const std::vector<KeySym> &keysyms) {
    xcb_get_modifier_mapping_reply_t *reply =
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr);
    if (!reply) return 0;
    const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(reply);
    uint16_t bits = 0;
    for (int m = 0; m < 8; ++m)
        for (int k = 0; k < reply->keycodes_per_modifier; ++k)
            for (const keys::LayoutKey &key : layout)
                if (key.code == codes[m * reply->keycodes_per_modifier + k] && Carries(key, keysyms))
                    bits |= 1u << m;
    std::free(reply);
    return bits;
}

// A lock is on when its named indicator is lit, or a modifier bound to its
// key is locked: the server keeps the state where it binds the key to a
// modifier (Caps Lock always has one), and where it binds none there is no
// state to read.
bool LockOn(xcb_connection_t *c, const keys::Layout &layout, int vk) {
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
    uint16_t bound = vk == VK_CAPITAL ? uint16_t{XCB_MOD_MASK_LOCK} : ModifiersOf(c, layout, KeysymsOf(vk));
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

int UsScan(unsigned char c) {
    UsKey key = UsLayout(c);
    if (key.vk == 0) return -1;
    return (key.shift ? 0x100 : 0) | key.vk;
}

}  // namespace

// No exception leaves the C services: running out of memory answers as a key up.
int WINAPI GetKeyState(int virtualKey) {
    try {
        int vk = virtualKey & 0xFF;
        // A code that stands for no key (255: a character no key types)
        // asks the server nothing.
        if (!keys::LayoutDecides(vk) && KeysymsOf(vk).empty()) return 0;
        x11::Call call;
        xcb_connection_t *c = x11::Connection();
        keys::Layout layout;
        if (!c || !ReadLayout(c, layout)) return 0;
        int state = 0;
        if (AnyDown(c, KeysOf(layout, vk))) state |= 0x8000;
        if (LockOn(c, layout, vk)) state |= 1;
        return x11::Lost() ? 0 : static_cast<int16_t>(state);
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
    try {
        x11::Call call;
        xcb_connection_t *connection = x11::Connection();
        // Without a display, the US layout.
        if (!connection) return x11::DisplayNamed() ? -1 : UsScan(c);
        keys::Layout layout;
        if (!ReadLayout(connection, layout)) return -1;
        int answer = keys::ScanCharacter(layout, keys::VirtualKeysOf(layout), c);
        return x11::Lost() ? -1 : answer;
    } catch (...) {
        return -1;
    }
}
