// The virtual keys of a layout's keys and the key that types a character,
// on a few keys of the German and French layouts as XKB describes them.
#include "desktop/keylayout.h"

#include <gtest/gtest.h>

namespace {

using namespace zv::keys;

constexpr uint8_t U = kUnreachable;

// Four levels: none, Shift, AltGr, Shift+AltGr.
LayoutKey Key(uint8_t code, const char *name, std::vector<uint32_t> keysyms) {
    LayoutKey key{code, name, keysyms, {0, 1, 6, 7}};
    key.shifts.resize(keysyms.size(), U);
    return key;
}

// The German layout's keys that matter here (evdev keycodes).
Layout German() {
    return {
        Key(10, "AE01", {'1', '!', 0xB9, 0xA1}),
        Key(24, "AD01", {'q', 'Q', '@', 0xD9}),
        Key(29, "AD06", {'z', 'Z', 0x8FB, 0xA5}),
        Key(52, "AB01", {'y', 'Y', 0xBB, 0xFE51 /* dead_acute at an awkward level */}),
        Key(20, "AE11", {0xDF, '?', '\\', 0x1001E9E}),
        Key(34, "AD11", {0xFC, 0xDC, 0xFE57, 0xFE58}),
        Key(35, "AD12", {'+', '*', '~', 0xAFF}),
        Key(47, "AC10", {0xF6, 0xD6, 0xFE59, 0xFE60}),
        Key(48, "AC11", {0xE4, 0xC4, 0xFE52, 0xFE5A}),
        Key(49, "TLDE", {0xFE52, 0xB0, 0x1002032, 0x1002033}),
        Key(51, "BKSL", {'#', '\'', 0xAD1, 0xFE50}),
        Key(59, "AB08", {',', ';', 0xB7, 0xD7}),
        Key(94, "LSGT", {'<', '>', '|', 0xFE52}),
        Key(65, "SPCE", {' '}),
        // A key with a level only Caps Lock reaches.
        LayoutKey{100, "FK99", {0xE9, 0xC9}, {U, U}},
    };
}

TEST(KeyLayout, VirtualKeysFollowLettersDigitsAndPlaces) {
    VirtualKeys vks = VirtualKeysOf(German());
    struct Case {
        uint8_t code, vk;
    } cases[] = {
        {10, '1'},  {24, 'Q'},  {29, 'Z'},  {52, 'Y'},  {20, 0xBD}, {34, 0xDB}, {35, 0xDD},  {47, 0xBA},
        {48, 0xDE}, {49, 0xC0}, {51, 0xDC}, {59, 0xBC}, {94, 0xE2}, {65, 0x20}, {100, 0xDF},
    };
    for (const Case &c : cases) EXPECT_EQ(vks[c.code], c.vk) << int(c.code);
}

TEST(KeyLayout, ScanCharacter) {
    Layout layout = German();
    VirtualKeys vks = VirtualKeysOf(layout);
    struct Case {
        unsigned char character;
        int answer;
    } cases[] = {
        {'z', 'Z'},         {'Z', 0x100 | 'Z'},  {'y', 'Y'},   {'@', 0x600 | 'Q'},
        {0xE4, 0xDE},       {0xC4, 0x1DE},       {0xF6, 0xBA}, {0xFC, 0xDB},
        {0xDF, 0xBD},       {'<', 0xE2},         {'>', 0x1E2}, {'|', 0x6E2},
        {'#', 0xDC},        {'+', 0xDD},         {'*', 0x1DD}, {';', 0x1BC},
        {'!', 0x100 | '1'}, {' ', 0x20},         {'~', 0x6DD}, {0x92, 0x6DC},  // ’ by its legacy keysym
        {'^', 0xC0},        {0xB4, 0x700 | 'Y'}, {0xE9, -1},   {'$', -1},
    };
    // The acute accent (0xB4): only a dead key at Shift+AltGr types it.
    for (const Case &c : cases)
        EXPECT_EQ(ScanCharacter(layout, vks, c.character), c.answer) << "character " << int(c.character);
}

TEST(KeyLayout, FrenchPunctuationAndDigits) {
    // AZERTY: digits shifted, "m" where US has ";", "," and "!" where US has
    // letters and "/".
    Layout layout = {
        Key(10, "AE01", {'&', '1'}),  Key(11, "AE02", {0xE9, '2', '~'}), Key(47, "AC10", {'m', 'M'}),
        Key(58, "AB07", {',', '?'}),  Key(59, "AB08", {';', '.'}),       Key(61, "AB10", {'!', 0xA7}),
        Key(51, "BKSL", {'*', 0xB5}),
    };
    VirtualKeys vks = VirtualKeysOf(layout);
    EXPECT_EQ(vks[47], 'M');
    EXPECT_EQ(vks[58], 0xDF);  // no US key in its place: a spare code
    EXPECT_EQ(ScanCharacter(layout, vks, '1'), 0x100 | '1');
    EXPECT_EQ(ScanCharacter(layout, vks, '&'), '1');
    EXPECT_EQ(ScanCharacter(layout, vks, 0xE9), '2');
    EXPECT_EQ(ScanCharacter(layout, vks, ','), 0xDF);
    EXPECT_EQ(ScanCharacter(layout, vks, ';'), 0xBC);
    EXPECT_EQ(ScanCharacter(layout, vks, '!'), 0xBF);
    EXPECT_EQ(ScanCharacter(layout, vks, '*'), 0xDC);
    EXPECT_EQ(ScanCharacter(layout, vks, 'a'), -1);
}

TEST(KeyLayout, KeysWithoutLatinLettersAreTheLettersOfTheirPlace) {
    // Russian: Cyrillic on the letter keys, the Latin letters nowhere; and a
    // key in M's place when a key types "m" is not M.
    Layout layout = {
        Key(24, "AD01", {0x6CA, 0x6EA}),
        Key(38, "AC01", {0x6C6, 0x6E6}),
        Key(58, "AB07", {0x6D8, 0x6F8}),
        Key(59, "AB08", {0x6C2, 0x6E2}),
    };
    VirtualKeys vks = VirtualKeysOf(layout);
    EXPECT_EQ(vks[24], 'Q');
    EXPECT_EQ(vks[38], 'A');
    EXPECT_EQ(vks[58], 'M');
    EXPECT_EQ(vks[59], 0xBC);
    // The Latin letters are typed on those keys, as on US keyboards.
    EXPECT_EQ(ScanCharacter(layout, vks, 'a'), 'A');
    EXPECT_EQ(ScanCharacter(layout, vks, 'Q'), 0x100 | 'Q');
    EXPECT_EQ(ScanCharacter(layout, vks, 'z'), -1);  // no key in Z's place here
    layout.push_back(Key(47, "AC10", {'m', 'M'}));
    EXPECT_EQ(VirtualKeysOf(layout)[58], 0xDF);
}

TEST(KeyLayout, TurkishDottedAndDotlessI) {
    // Turkish Q: i and İ beside L, ı and I (î, Î with AltGr) in I's place;
    // the macron a dead key at Shift+AltGr.
    Layout layout = {
        Key(31, "AD08", {0x2B9, 'I', 0xEE, 0xCE}),
        Key(48, "AC11", {'i', 0x2A9, '\'', 0xFE5A}),
        Key(35, "AD12", {0xFC, 0xDC, '~', 0xFE54}),
    };
    VirtualKeys vks = VirtualKeysOf(layout);
    EXPECT_EQ(vks[48], 'I');
    EXPECT_EQ(vks[31], 0xDF);  // I shifted only, and I is taken: a spare code
    EXPECT_EQ(ScanCharacter(layout, vks, 'i'), 'I');
    EXPECT_EQ(ScanCharacter(layout, vks, 'I'), 0x1DF);
    EXPECT_EQ(ScanCharacter(layout, vks, 0xEE), 0x6DF);
    EXPECT_EQ(ScanCharacter(layout, vks, 0xCE), 0x7DF);
    EXPECT_EQ(ScanCharacter(layout, vks, 0xAF), 0x7DD);  // the macron's dead key
}

TEST(KeyLayout, ControlCharactersHaveNoKeysyms) {
    EXPECT_TRUE(KeysymsOfCharacter(0x05).empty());
    EXPECT_TRUE(KeysymsOfCharacter(0x7F).empty());
    EXPECT_TRUE(KeysymsOfCharacter(0x81).empty());
    EXPECT_EQ(KeysymsOfCharacter(0x80).front(), 0x20ACu);  // the euro sign's keysym
}

}  // namespace
