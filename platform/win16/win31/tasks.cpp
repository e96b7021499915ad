// Tasks and the programs behind windows: KERNEL's tasks and modules, and
// the data block Windows keeps for a DOS program's task.
#include <windows.h>

#include "win16/tasks.h"

WIN16_IMPORT(USER, GETWINDOWTASK);
WIN16_IMPORT(KERNEL, ISWINOLDAPTASK);
WIN16_IMPORT(KERNEL, GETMODULEFILENAME);

namespace {
// Where a DOS program's task block holds two texts, the second its program.
constexpr uint16_t kDosTaskNames = 0x180;
}  // namespace

HTASK GetWindowTask(HWND window) { return ZvSystemProc<HTASK(HWND)>(Win16Import_GETWINDOWTASK)(window); }

BOOL IsWinOldApTask(ZvTask task) { return ZvSystemProc<BOOL(HTASK)>(Win16Import_ISWINOLDAPTASK)(task); }

int32_t GetModuleFileName(HINSTANCE instance, LPSTR buffer, int32_t size) {
    if (!buffer || size <= 0) return 0;
    if (size > 0x7FFF) size = 0x7FFF;
    return ZvSystemProc<int16_t(HINSTANCE, LPSTR, int16_t)>(Win16Import_GETMODULEFILENAME)(
        instance, buffer, static_cast<int16_t>(size));
}

int ZvTaskProgramName(ZvTask task, char *buffer, int size) {
    if (!buffer || size <= 0) return 0;
    LPCSTR names = LPCSTR(FarPointer{kDosTaskNames, task});
    // Past the first text and its NUL, the second, cut to fit.
    uint16_t i = 0;
    while (ZvFarGet(names, i) != '\0' && i < 0xFFFF) ++i;
    LPCSTR program = ZvFarAdd(names, i + 1);
    int n = 0;
    char c;
    while (n + 1 < size && (c = ZvFarGet(program, static_cast<uint16_t>(n))) != '\0') buffer[n++] = c;
    buffer[n] = '\0';
    return n;
}

int ZvWindowModuleFileName(HWND window, char *buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = '\0';
    // A window of no 16-bit program (under Wine, a Win32 program's) has
    // instance 0, for which KERNEL would name the calling program.
    HINSTANCE instance = GetWindowWord(window, GWW_HINSTANCE);
    if (instance == 0) return 0;
    int32_t n = GetModuleFileName(instance, ZvNearToFar(buffer), size);
    if (n < 0) n = 0;
    if (n >= size) n = size - 1;
    buffer[n] = '\0';
    return static_cast<int>(n);
}
