// Virtual keys of a layout's keys, and the key that types a character.
#include "keylayout.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "core/cp1252.h"

namespace zv::keys {
namespace {

constexpr uint8_t kSpace = 0x20;
constexpr uint8_t kOem102 = 0xE2;

// The punctuation keys by their XKB names: the US layout's OEM codes.
struct Place {
    const char *name;
    uint8_t virtualKey;
};
constexpr Place kPlaces[] = {
    {"TLDE", 0xC0}, {"AE11", 0xBD},    {"AE12", 0xBB}, {"AD11", 0xDB}, {"AD12", 0xDD},
    {"BKSL", 0xDC}, {"AC10", 0xBA},    {"AC11", 0xDE}, {"AB08", 0xBC}, {"AB09", 0xBE},
    {"AB10", 0xBF}, {"LSGT", kOem102}, {"AC12", 0xDC},  // the ISO key beside Return, where a server names it
                                                        // so
};

// The letter keys by their XKB names: the US layout's letters.
constexpr Place kLetterPlaces[] = {
    {"AD01", 'Q'}, {"AD02", 'W'}, {"AD03", 'E'}, {"AD04", 'R'}, {"AD05", 'T'}, {"AD06", 'Y'}, {"AD07", 'U'},
    {"AD08", 'I'}, {"AD09", 'O'}, {"AD10", 'P'}, {"AC01", 'A'}, {"AC02", 'S'}, {"AC03", 'D'}, {"AC04", 'F'},
    {"AC05", 'G'}, {"AC06", 'H'}, {"AC07", 'J'}, {"AC08", 'K'}, {"AC09", 'L'}, {"AB01", 'Z'}, {"AB02", 'X'},
    {"AB03", 'C'}, {"AB04", 'V'}, {"AB05", 'B'}, {"AB06", 'N'}, {"AB07", 'M'},
};

// The OEM-specific codes the platform leaves to a layout's other keys.
constexpr uint8_t kSpare[] = {0xDF, 0xE1, 0xE3, 0xE4, 0xE6, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,
                              0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0x92, 0x93, 0x94, 0x95, 0x96};

bool IsLetter(uint32_t keysym) {
    return (keysym >= 'a' && keysym <= 'z') || (keysym >= 'A' && keysym <= 'Z');
}
bool IsDigit(uint32_t keysym) { return keysym >= '0' && keysym <= '9'; }

// Keysyms of characters: Latin-1, Unicode, the legacy ones of the code
// page's 0x80-0x9F, and the dead keys. Function and keypad keys are none.
bool TypesCharacter(uint32_t keysym) {
    return (keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF) ||
           (keysym >= 0x100 && keysym < 0xFD00) || (keysym >= 0xFE50 && keysym <= 0xFE8F) ||
           (keysym >= 0x1000100 && keysym <= 0x110FFFF);
}

// The legacy keysyms of the characters Windows-1252 puts in 0x80-0x9F.
struct Legacy {
    char32_t unicode;
    uint32_t keysym;
};
constexpr Legacy kLegacy[] = {
    {0x20AC, 0x20AC}, {0x201A, 0x0AFD}, {0x0192, 0x08F6}, {0x201E, 0x0AFE}, {0x2026, 0x0AAE},
    {0x2020, 0x0AF1}, {0x2021, 0x0AF2}, {0x2030, 0x0AD5}, {0x0160, 0x01A9}, {0x0152, 0x13BC},
    {0x017D, 0x01AE}, {0x2018, 0x0AD0}, {0x2019, 0x0AD1}, {0x201C, 0x0AD2}, {0x201D, 0x0AD3},
    {0x2022, 0x0AE6}, {0x2013, 0x0AAA}, {0x2014, 0x0AA9}, {0x2122, 0x0AC9}, {0x0161, 0x01B9},
    {0x0153, 0x13BD}, {0x017E, 0x01BE}, {0x0178, 0x13BE},
};

// The dead keys that type a character when followed by the space bar.
constexpr Legacy kDead[] = {
    {'`', 0xFE50},  {0xB4, 0xFE51}, {'^', 0xFE52},  {'~', 0xFE53},
    {0xAF, 0xFE54}, {0xA8, 0xFE57}, {0xB8, 0xFE5B},
};

}  // namespace

bool LayoutDecides(int vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') || vk == kSpace || vk == kOem102) return true;
    if (vk >= 0xBA && vk <= 0xC0) return true;
    return std::find(std::begin(kSpare), std::end(kSpare), vk) != std::end(kSpare) ||
           (vk >= 0xDB && vk <= 0xDE);
}

VirtualKeys VirtualKeysOf(const Layout &layout) {
    VirtualKeys vks{};
    // Letters, digits and the space bar by what the key types: a key's first
    // level before any key's second, so that a key typing a letter unshifted
    // is that letter's, and a key typing it only shifted is where no other
    // key is (Turkish Q: i on the key beside L, I shifted on the key of ı).
    std::array<bool, 256> taken{};
    for (size_t level = 0; level < 2; ++level)
        for (const LayoutKey &key : layout) {
            if (vks[key.code] || level >= key.keysyms.size()) continue;
            uint32_t s = key.keysyms[level];
            uint8_t vk = IsLetter(s)  ? static_cast<uint8_t>(s >= 'a' ? s - 'a' + 'A' : s)
                         : IsDigit(s) ? static_cast<uint8_t>(s)
                                      : 0;
            if (vk && !taken[vk]) {
                vks[key.code] = vk;
                taken[vk] = true;
            }
        }
    for (const LayoutKey &key : layout)
        if (!vks[key.code] && !key.keysyms.empty() && key.keysyms[0] == ' ') vks[key.code] = kSpace;
    // A key of a letter's place that types no Latin letter (Cyrillic,
    // Greek) is that letter's key, where no key types the letter itself.
    for (const LayoutKey &key : layout) {
        if (vks[key.code]) continue;
        for (const Place &p : kLetterPlaces)
            if (key.name == p.name && !taken[p.virtualKey] &&
                std::any_of(key.keysyms.begin(), key.keysyms.end(), TypesCharacter)) {
                vks[key.code] = p.virtualKey;
                taken[p.virtualKey] = true;
            }
    }
    // The punctuation keys by their place.
    for (const LayoutKey &key : layout) {
        if (vks[key.code]) continue;
        for (const Place &p : kPlaces)
            if (key.name == p.name && std::any_of(key.keysyms.begin(), key.keysyms.end(), TypesCharacter))
                vks[key.code] = p.virtualKey;
    }
    // Every other key that types a character, a spare code each.
    size_t next = 0;
    for (const LayoutKey &key : layout) {
        if (vks[key.code] || next == std::size(kSpare)) continue;
        if (std::any_of(key.keysyms.begin(), key.keysyms.end(), TypesCharacter))
            vks[key.code] = kSpare[next++];
    }
    return vks;
}

std::vector<uint32_t> KeysymsOfCharacter(unsigned char character) {
    char32_t u = core::cp1252::ToUnicode(character);
    if (u < 0x20 || (u >= 0x7F && u < 0xA0)) return {};
    std::vector<uint32_t> keysyms;
    if (u < 0x100) keysyms.push_back(static_cast<uint32_t>(u));
    for (const Legacy &l : kLegacy)
        if (l.unicode == u) keysyms.push_back(l.keysym);
    keysyms.push_back(0x1000000 + static_cast<uint32_t>(u));
    for (const Legacy &d : kDead)
        if (d.unicode == u) keysyms.push_back(d.keysym);
    return keysyms;
}

int ScanCharacter(const Layout &layout, const VirtualKeys &vks, unsigned char character) {
    std::vector<uint32_t> wanted = KeysymsOfCharacter(character);
    // The best key so far: how it ranks (shift keys, dead key or not, shift
    // state, keycode) and its answer.
    std::optional<std::array<int, 4>> best;
    int answer = -1;
    for (const LayoutKey &key : layout) {
        if (!vks[key.code]) continue;
        for (size_t level = 0; level < key.keysyms.size() && level < key.shifts.size(); ++level) {
            uint8_t shift = key.shifts[level];
            if (shift == kUnreachable) continue;
            auto it = std::find(wanted.begin(), wanted.end(), key.keysyms[level]);
            if (it == wanted.end()) continue;
            bool dead = *it >= 0xFE50 && *it <= 0xFE8F;
            std::array<int, 4> rank{__builtin_popcount(shift), dead, shift, key.code};
            if (best && *best <= rank) continue;
            best = rank;
            answer = (shift << 8) | vks[key.code];
        }
    }
    // A Latin letter no key types (Cyrillic, Greek, Hebrew layouts) is the
    // key in its US place, the letter's virtual key, shifted for a capital.
    if (answer < 0 && IsLetter(character)) {
        uint8_t vk = static_cast<uint8_t>(character >= 'a' ? character - 'a' + 'A' : character);
        for (const LayoutKey &key : layout)
            if (vks[key.code] == vk) return (character < 'a' ? 0x100 : 0) | vk;
    }
    return answer;
}

}  // namespace zv::keys
