// FILEOPENBOX and FILESAVEBOX: the platform's common file dialogs.
#include "dialogs.h"

#include "functions.h"

#include "win16/tasks.h"

#include <windows.h>

#include <string.h>

static const char AllFilesText[] = "All Files (*.*)";
static const char AllFilesPattern[] = "*.*";
// The fixed part: both texts with their NULs and the final NUL (21 bytes).
#define FIXED_FILTER_SIZE (sizeof AllFilesText + sizeof AllFilesPattern + 1)

static int Append(char *out, int at, const char *text, int n) {
    memcpy(out + at, text, n);
    out[at + n] = '\0';
    return at + n + 1;
}

int BuildFilterList(char *out, const char *description, const char *pattern) {
    int at = 0;
    if (description && pattern) {
        const int room = ZV_BUFFER_SIZE - static_cast<int>(FIXED_FILTER_SIZE) - 2;  // 233 characters
        int n = static_cast<int>(strlen(description));
        int p = static_cast<int>(strlen(pattern));
        if (p < room) {
            if (n > room - p) n = room - p;
            at = Append(out, at, description, n);
            at = Append(out, at, pattern, p);
        }
    }
    at = Append(out, at, AllFilesText, sizeof AllFilesText - 1);
    at = Append(out, at, AllFilesPattern, sizeof AllFilesPattern - 1);
    out[at] = '\0';
    return at + 1;
}

typedef BOOL(WINAPI *FileDialogProc)(OPENFILENAME *record);

static uint16_t FileDialogHandler(CallBlock *call, char *argTop, FileDialogProc dialog, DWORD flags) {
    const char *description = NULL;
    const char *pattern = NULL;
    if (call->itemCount >= 3) {
        description = GetStringArg(argTop, 1);
        pattern = GetStringArg(argTop, 2);
    }
    BuildFilterList(FilterBuffer, description, pattern);

    OPENFILENAME record;
    memset(&record, 0, sizeof record);
    record.lStructSize = sizeof record;
    record.hwndOwner = ZvWindowFromWord(hostWindow);
    record.hInstance = libraryInstance;
    record.lpstrFilter = FilterBuffer;
    record.nFilterIndex = 1;
    ResultBuffer[0] = '\0';
    record.lpstrFile = ResultBuffer;
    record.nMaxFile = ZV_BUFFER_SIZE;
    record.Flags = flags;

    if (dialog(&record)) return SetResult(call, TYPE_STRING, reinterpret_cast<intptr_t>(ResultBuffer));
    return SetResult(call, TYPE_INT, -1);
}

uint16_t FileOpenBoxHandler(CallBlock *call, char *argTop) {
    return FileDialogHandler(call, argTop, GetOpenFileName, OFN_HIDEREADONLY);
}

uint16_t FileSaveBoxHandler(CallBlock *call, char *argTop) {
    return FileDialogHandler(call, argTop, GetSaveFileName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
}
