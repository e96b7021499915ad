// READINIDATA and WRITEINIDATA.
#include "inidata.h"
#include "functions.h"
#include "win16/profile.h"

void JoinKeyList(char *buffer) {
    buffer[ZV_BUFFER_SIZE - 1] = '\0';  // a list cut by the platform still ends here
    int i = 0;
    while (i < ZV_BUFFER_SIZE && buffer[i] != '\0') {
        while (buffer[i] != '\0') ++i;  // the NUL that ends this name
        if (i + 1 < ZV_BUFFER_SIZE && buffer[i + 1] != '\0') buffer[i] = '|';
        ++i;
    }
}

// The text, or null for the empty text.
static LPCSTR NullWhenEmpty(LPCSTR text) { return lstrlen(text) ? text : LPCSTR(); }

uint16_t ReadIniDataHandler(LPCALLBLOCK call, LPSTR argTop) {
    LPCSTR section = GetStringArg(argTop, 1);
    LPCSTR key = GetStringArg(argTop, 2);
    LPCSTR defaultValue = GetStringArg(argTop, 3);
    LPCSTR fileName = GetStringArg(argTop, 4);
    // An empty key asks for the section's key names.
    int16_t keyList = lstrlen(key) == 0;
    int32_t copied = GetPrivateProfileString(section, keyList ? LPCSTR() : key, defaultValue,
                                             ZvNearToFar(ResultBuffer), ZV_BUFFER_SIZE, fileName);
    // The list ends at what was copied: a default given in its place ends
    // with one zero under Windows 3.1, and what follows is an older result.
    if (keyList && copied >= 0 && copied + 1 < ZV_BUFFER_SIZE) ResultBuffer[copied + 1] = '\0';
    if (keyList) JoinKeyList(ResultBuffer);
    return SetTextResult(call, ZvNearToFar(ResultBuffer));
}

uint16_t WriteIniDataHandler(LPCALLBLOCK call, LPSTR argTop) {
    LPCSTR section = GetStringArg(argTop, 1);
    LPCSTR key = GetStringArg(argTop, 2);
    LPCSTR value = GetStringArg(argTop, 3);
    LPCSTR fileName = GetStringArg(argTop, 4);
    // Empty texts stand for null: no value deletes the key, no key the section.
    int16_t written = static_cast<int16_t>(WritePrivateProfileString(
        NullWhenEmpty(section), NullWhenEmpty(key), NullWhenEmpty(value), fileName));
    return SetResult(call, TYPE_INT, written);
}
