// The keyboard layout as the platform's key functions see it: which virtual
// key each key of the active layout is, and which key and shift state type
// a character. Pure functions of a layout read from the X server.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zv::keys {

// VkKeyScan's shift state for a level no combination of Shift, Ctrl and Alt
// reaches (Caps Lock, Num Lock or a fifth-level key needed).
constexpr uint8_t kUnreachable = 0xFF;

// One key of the active group: its XKB name ("AC11"; empty when the server
// names none), and each level's keysym with the shift state that reaches it:
// 1 Shift, 2 Ctrl, 4 Alt, AltGr as Ctrl+Alt (6), as the platform writes it.
struct LayoutKey {
    uint8_t code = 0;
    std::string name;
    std::vector<uint32_t> keysyms;
    std::vector<uint8_t> shifts;
};
using Layout = std::vector<LayoutKey>;

// The virtual key of every keycode, 0 for a key that is none of these:
// a key typing a letter or a digit on its first two levels is that letter's
// or digit's (unshifted first: on Turkish Q the key typing i and İ is I's,
// and the key typing ı and I takes a code of its own); the space bar VK_SPACE; a key in a US letter's place
// that types no Latin letter (Cyrillic, Greek) that letter's, where no key types the letter itself; the
// punctuation keys VK_OEM_1 ... by their place on the keyboard (the US key in that place: "AC11", next to
// "AC10", is VK_OEM_7 on every layout, typing ' on US, ä on German and ù on
// French keyboards); any other key that types a character takes the next
// OEM-specific code (VK_OEM_8, 0xE1 ...), in keycode order.
using VirtualKeys = std::array<uint8_t, 256>;
VirtualKeys VirtualKeysOf(const Layout &layout);

// True for the codes whose key only the layout can tell: letters, digits,
// the space bar and the OEM keys. Other virtual keys (Shift, F5, Return,
// the keypad) stand for keys by their keysyms.
bool LayoutDecides(int virtualKey);

// The keysyms that type a Windows-1252 character, the dead keys that do
// (with space) last: empty for a control character.
std::vector<uint32_t> KeysymsOfCharacter(unsigned char character);

// VkKeyScan of a character: the key that types it with the fewest shift
// keys (the lowest keycode among equals) in the low byte, the shift state in
// the high byte; -1 when no key of the layout types it. Among keys with as
// many shift keys, a direct keysym wins over a dead key (which types the
// character followed by the space bar). A Latin letter that no key types
// is the key in its US place (the letter's virtual key; shifted for a
// capital).
int ScanCharacter(const Layout &layout, const VirtualKeys &virtualKeys, unsigned char character);

}  // namespace zv::keys
