// VAL, CHR, INSTR and REVERSE.
#include "functions.h"
#include "strfuncs.h"

int32_t CharCode(LPCSTR text) { return static_cast<int8_t>(ZvFarGet(text, 0)); }

void CodeToText(int16_t code, char out[2]) {
    out[0] = static_cast<char>(code & 0xFF);
    out[1] = '\0';
}

int32_t FindText(LPCSTR text, LPCSTR find) {
    int32_t n = lstrlen(find);
    // A mismatch at the text's zero ends the comparison, since find holds no
    // zero among its first n bytes: nothing past the text is read.
    for (int32_t p = 0; ZvFarGet(text, p) != '\0'; ++p) {
        int32_t i = 0;
        while (i < n && ZvFarGet(find, i) == ZvFarGet(text, p + i)) ++i;
        if (i == n) return static_cast<uint16_t>(p);
    }
    return -1;
}

void ReverseText(LPSTR text) {
    int32_t n = lstrlen(text);
    for (int32_t i = 0; i < n / 2; ++i) {
        char c = ZvFarGet(text, i);
        ZvFarSet(text, i, ZvFarGet(text, n - 1 - i));
        ZvFarSet(text, n - 1 - i, c);
    }
}

uint16_t ValHandler(LPCALLBLOCK call, LPSTR argTop) {
    LPCSTR text = GetStringArg(argTop, 1);
    return SetResult(call, TYPE_INT, CharCode(text));
}

uint16_t ChrHandler(LPCALLBLOCK call, LPSTR argTop) {
    char text[2];  // the host copies the result before SetResult returns
    CodeToText(GetIntArg(argTop, 1), text);
    return SetTextResult(call, ZvNearToFar(text));
}

uint16_t InStrHandler(LPCALLBLOCK call, LPSTR argTop) {
    LPSTR text = GetStringArg(argTop, 1);
    LPSTR find = GetStringArg(argTop, 2);
    // Both stay upper-cased in the host's storage.
    AnsiUpper(text);
    AnsiUpper(find);
    return SetResult(call, TYPE_INT, FindText(text, find));
}

uint16_t ReverseHandler(LPCALLBLOCK call, LPSTR argTop) {
    LPSTR text = GetStringArg(argTop, 1);
    ReverseText(text);
    return SetTextResult(call, text);
}
