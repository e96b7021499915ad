// ISKEYDOWN, ISKEYSHIFTED and the key notation they share.
#include "keys.h"

#include "functions.h"

#include <windows.h>

const KeyName KeyNameTable[KEY_NAME_COUNT] = {
    {"add", 0x6B},    {"shift", 0x10},    {"control", 0x11}, {"alt", 0x12},    {"bksp", 0x08},
    {"break", 0x03},  {"capslock", 0x14}, {"clear", 0x0C},   {"delete", 0x2E}, {"down", 0x28},
    {"end", 0x23},    {"enter", 0x0D},    {"esc", 0x1B},     {"help", 0x2F},   {"home", 0x24},
    {"insert", 0x2D}, {"left", 0x25},     {"numlock", 0x90}, {"pgdn", 0x22},   {"pgup", 0x21},
    {"prtsc", 0x2C},  {"pause", 0x13},    {"right", 0x27},   {"tab", 0x09},    {"up", 0x26},
    {"scroll", 0x91}, {"F1", 0x70},       {"F2", 0x71},      {"F3", 0x72},     {"F4", 0x73},
    {"F5", 0x74},     {"F6", 0x75},       {"F7", 0x76},      {"F8", 0x77},     {"F9", 0x78},
    {"F10", 0x79},    {"F11", 0x7A},      {"F12", 0x7B},     {"F13", 0x7C},    {"F14", 0x7D},
    {"F15", 0x7E},    {"F16", 0x7F},      {"F17", 0x80},     {"F18", 0x81},    {"F19", 0x82},
    {"F20", 0x83},    {"F21", 0x84},      {"F22", 0x85},     {"F23", 0x86},    {"F24", 0x87},
};

// Longer than every name in the table, so a longer text can match none.
#define KEY_NAME_ROOM 16

static uint8_t KeyOfCharacter(char c) {
    return static_cast<uint8_t>(VkKeyScan(static_cast<unsigned char>(c)) & 0xFF);
}

uint8_t ParseKeyName(LPCSTR text) {
    char first = ZvFarGet(text, 0);
    if (first == '\0') return 0;
    if (first != '{') return KeyOfCharacter(first);
    LPCSTR inner = ZvFarAdd(text, 1);
    if (ZvFarGet(inner, 0) != '\0' && ZvFarGet(inner, 1) == '}') return KeyOfCharacter(ZvFarGet(inner, 0));
    // A copy, so that the script's text is never changed; a name that does
    // not fit is longer than every name in the table.
    char name[KEY_NAME_ROOM];
    int16_t n = 0;
    char c;
    while ((c = ZvFarGet(inner, n)) != '\0' && c != '}') {
        if (n + 1 >= KEY_NAME_ROOM) return 0;
        name[n++] = c;
    }
    if (c != '}') return 0;
    name[n] = '\0';
    for (int16_t k = 0; k < KEY_NAME_COUNT; ++k)
        if (lstrcmpi(ZvNearToFar(name), ZvNearToFar(KeyNameTable[k].name)) == 0)
            return KeyNameTable[k].virtualKey;
    return 0;
}

// mask: the bit of GetKeyState's answer that the function reports.
static uint16_t KeyStateHandler(LPCALLBLOCK call, LPSTR argTop, uint16_t mask) {
    uint8_t key = ParseKeyName(GetStringArg(argTop, 1));
    if (key == 0) return ERR_BAD_KEY_NAME;
    uint16_t state = static_cast<uint16_t>(GetKeyState(key)) & mask;
    return SetResult(call, TYPE_INT, state);
}

uint16_t IsKeyDownHandler(LPCALLBLOCK call, LPSTR argTop) { return KeyStateHandler(call, argTop, 0x8000); }

uint16_t IsKeyShiftedHandler(LPCALLBLOCK call, LPSTR argTop) { return KeyStateHandler(call, argTop, 0x0001); }
