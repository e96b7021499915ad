// KERNEL's and USER's text operations, on far texts.
#include <windows.h>

WIN16_IMPORT(KERNEL, LSTRLEN);
WIN16_IMPORT(KERNEL, LSTRCPYN);
WIN16_IMPORT(USER, ANSIUPPER);
WIN16_IMPORT(USER, LSTRCMPI);

int32_t lstrlen(LPCSTR text) {
    if (!text) return 0;
    return ZvSystemProc<uint16_t(LPCSTR)>(Win16Import_LSTRLEN)(text);
}

LPSTR lstrcpyn(LPSTR dest, LPCSTR src, int32_t size) {
    if (!dest || size <= 0) return dest;
    if (!src) {
        ZvFarSet(dest, 0, '\0');
        return dest;
    }
    if (size > 0x7FFF) size = 0x7FFF;
    return ZvSystemProc<LPSTR(LPSTR, LPCSTR, int16_t)>(Win16Import_LSTRCPYN)(dest, src,
                                                                             static_cast<int16_t>(size));
}

// With a selector of 0 USER would take the offset for one character; a null
// text is left as it is.
LPSTR AnsiUpper(LPSTR text) {
    if (!text) return text;
    return ZvSystemProc<LPSTR(LPSTR)>(Win16Import_ANSIUPPER)(text);
}

int32_t lstrcmpi(LPCSTR a, LPCSTR b) {
    static const char empty[] = "";
    if (!a) a = ZvNearToFar(empty);
    if (!b) b = ZvNearToFar(empty);
    return ZvSystemProc<int16_t(LPCSTR, LPCSTR)>(Win16Import_LSTRCMPI)(a, b);
}
