// KERNEL's private profile (INI) files.
#include <windows.h>

WIN16_IMPORT(KERNEL, GETPRIVATEPROFILESTRING);
WIN16_IMPORT(KERNEL, WRITEPRIVATEPROFILESTRING);

int32_t GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int32_t size,
                                LPCSTR fileName) {
    if (!buffer || size <= 0) return 0;
    if (size > 0x7FFF) size = 0x7FFF;
    return ZvSystemProc<int16_t(LPCSTR, LPCSTR, LPCSTR, LPSTR, int16_t, LPCSTR)>(
        Win16Import_GETPRIVATEPROFILESTRING)(section, key, defaultValue, buffer, static_cast<int16_t>(size),
                                             fileName);
}

// The longest name the system takes, its NUL included: under Wine, KERNEL
// answers success for a longer one and writes nothing. A name given whole
// that reaches it is refused before the write; a shorter one the system
// completes is left to the system.
constexpr int32_t kMaxPath = 260;

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
    if (fileName && lstrlen(fileName) >= kMaxPath) return 0;
    return ZvSystemProc<BOOL(LPCSTR, LPCSTR, LPCSTR, LPCSTR)>(Win16Import_WRITEPRIVATEPROFILESTRING)(
        section, key, value, fileName);
}
