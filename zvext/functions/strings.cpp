// VAL, CHR, INSTR and REVERSE.
#include "functions.h"
#include "strfuncs.h"

int32_t CharCode(const char *text) { return static_cast<int8_t>(text[0]); }

void CodeToText(int16_t code, char out[2]) {
    out[0] = static_cast<char>(code & 0xFF);
    out[1] = '\0';
}

int32_t FindText(const char *text, const char *find) {
    int n = lstrlen(find);
    // A mismatch at the text's zero ends the comparison, since find holds no
    // zero among its first n bytes: nothing past the text is read.
    for (int p = 0; text[p] != '\0'; ++p) {
        int i = 0;
        while (i < n && find[i] == text[p + i]) ++i;
        if (i == n) return static_cast<uint16_t>(p);
    }
    return -1;
}

void ReverseText(char *text) {
    int n = lstrlen(text);
    for (int i = 0; i < n / 2; ++i) {
        char c = text[i];
        text[i] = text[n - 1 - i];
        text[n - 1 - i] = c;
    }
}

uint16_t ValHandler(CallBlock *call, char *argTop) {
    const char *text = GetStringArg(argTop, 1);
    return SetResult(call, TYPE_INT, CharCode(text));
}

uint16_t ChrHandler(CallBlock *call, char *argTop) {
    char text[2];  // the host copies the result before SetResult returns
    CodeToText(GetIntArg(argTop, 1), text);
    return SetResult(call, TYPE_STRING, reinterpret_cast<intptr_t>(text));
}

uint16_t InStrHandler(CallBlock *call, char *argTop) {
    char *text = GetStringArg(argTop, 1);
    char *find = GetStringArg(argTop, 2);
    // Both stay upper-cased in the host's storage.
    AnsiUpper(text);
    AnsiUpper(find);
    return SetResult(call, TYPE_INT, FindText(text, find));
}

uint16_t ReverseHandler(CallBlock *call, char *argTop) {
    char *text = GetStringArg(argTop, 1);
    ReverseText(text);
    return SetResult(call, TYPE_STRING, reinterpret_cast<intptr_t>(text));
}
