// USER's string resources, read from the library's own module.
#include <windows.h>

WIN16_IMPORT(USER, LOADSTRING);

int32_t LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int32_t size) {
    if (!buffer || size <= 0) return 0;
    if (size > 0x7FFF) size = 0x7FFF;
    return ZvSystemProc<int16_t(HINSTANCE, UINT, LPSTR, int16_t)>(Win16Import_LOADSTRING)(
        instance, id, buffer, static_cast<int16_t>(size));
}
