// ISRUNNING: a walk over the top-level windows, matching each one's program.
#include "running.h"

#include "functions.h"

#include "win16/tasks.h"

#include <windows.h>

#include <string.h>

static char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

int WildcardMatch(const char *pattern, const char *name) {
    const char *p = pattern;
    const char *n = name;
    while (*p != '\0') {
        if (*p == '?') {
            ++p;
            if (*n != '\0') ++n;
        } else if (*p == '*') {
            char c = p[1];
            if (c == '\0') return 1;
            while (*n != '\0' && Fold(*n) != Fold(c)) ++n;
            p += 2;
            if (*n != '\0') ++n;
        } else {
            if (*n == '\0' || Fold(*p) != Fold(*n)) return 0;
            ++p;
            ++n;
        }
    }
    return 1;
}

// The file name of the window's program, in ResultBuffer.
static void ProgramOfWindow(HWND window) {
    ZvTask task = GetWindowTask(window);
    int n = IsWinOldApTask(task) ? ZvTaskProgramName(task, ResultBuffer, ZV_BUFFER_SIZE)
                                 : ZvWindowModuleFileName(window, ResultBuffer, ZV_BUFFER_SIZE);
    if (n <= 0) ResultBuffer[0] = '\0';
    ResultBuffer[ZV_BUFFER_SIZE - 1] = '\0';
}

uint16_t IsRunningHandler(CallBlock *call, char *argTop) {
    const char *pattern = GetStringArg(argTop, 1);
    int wholePath = strchr(pattern, '\\') != NULL;
    int found = 0;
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
