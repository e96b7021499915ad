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

uint16_t ReadIniDataHandler(CallBlock *call, char *argTop) {
    char *section = GetStringArg(argTop, 1);
    char *key = GetStringArg(argTop, 2);
    char *defaultValue = GetStringArg(argTop, 3);
    char *fileName = GetStringArg(argTop, 4);
    // An empty key asks for the section's key names.
    int keyList = lstrlen(key) == 0;
    GetPrivateProfileString(section, keyList ? NULL : key, defaultValue, ResultBuffer, ZV_BUFFER_SIZE,
                            fileName);
    if (keyList) JoinKeyList(ResultBuffer);
    return SetResult(call, TYPE_STRING, (intptr_t)ResultBuffer);
}

uint16_t WriteIniDataHandler(CallBlock *call, char *argTop) {
    char *section = GetStringArg(argTop, 1);
    char *key = GetStringArg(argTop, 2);
    char *value = GetStringArg(argTop, 3);
    char *fileName = GetStringArg(argTop, 4);
    // Empty texts stand for null: no value deletes the key, no key the section.
    int16_t written =
        (int16_t)WritePrivateProfileString(lstrlen(section) ? section : NULL, lstrlen(key) ? key : NULL,
                                           lstrlen(value) ? value : NULL, fileName);
    return SetResult(call, TYPE_INT, (int32_t)written);
}
