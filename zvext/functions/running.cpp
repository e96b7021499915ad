// ISRUNNING: a walk over the top-level windows, matching each one's program.
#include "running.h"

#include "functions.h"

#include "win16/tasks.h"

#include <windows.h>

#include <string.h>

static char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

int16_t WildcardMatch(LPCSTR pattern, const char *name) {
    int32_t p = 0;
    const char *n = name;
    char c;
    while ((c = ZvFarGet(pattern, p)) != '\0') {
        if (c == '?') {
            ++p;
            if (*n != '\0') ++n;
        } else if (c == '*') {
            char after = ZvFarGet(pattern, p + 1);
            if (after == '\0') return 1;
            while (*n != '\0' && Fold(*n) != Fold(after)) ++n;
            p += 2;
            if (*n != '\0') ++n;
        } else {
            if (*n == '\0' || Fold(c) != Fold(*n)) return 0;
            ++p;
            ++n;
        }
    }
    return 1;
}

// Whether the text holds the byte.
static int16_t HoldsByte(LPCSTR text, char wanted) {
    char c;
    for (int32_t i = 0; (c = ZvFarGet(text, i)) != '\0'; ++i)
        if (c == wanted) return 1;
    return 0;
}

// The file name of the window's program, in ResultBuffer.
static void ProgramOfWindow(HWND window) {
    ZvTask task = GetWindowTask(window);
    int n = IsWinOldApTask(task) ? ZvTaskProgramName(task, ResultBuffer, ZV_BUFFER_SIZE)
                                 : ZvWindowModuleFileName(window, ResultBuffer, ZV_BUFFER_SIZE);
    if (n <= 0) ResultBuffer[0] = '\0';
    ResultBuffer[ZV_BUFFER_SIZE - 1] = '\0';
}

uint16_t IsRunningHandler(LPCALLBLOCK call, LPSTR argTop) {
    LPCSTR pattern = GetStringArg(argTop, 1);
    int16_t wholePath = HoldsByte(pattern, '\\');
    int16_t found = 0;
    HWND window = GetWindow(GetDesktopWindow(), GW_CHILD);
    while (window && !found) {
        ProgramOfWindow(window);
        const char *candidate = ResultBuffer;
        if (!wholePath) {
            const char *slash = strrchr(ResultBuffer, '\\');
            if (slash) candidate = slash + 1;
        }
        found = WildcardMatch(pattern, candidate);
        window = GetWindow(window, GW_HWNDNEXT);
    }
    return SetResult(call, TYPE_INT, found);
}
