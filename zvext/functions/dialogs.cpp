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

// n bytes of the host's text, then a NUL.
static int16_t AppendHostText(char *out, int16_t at, LPCSTR text, int16_t n) {
    ZvFarRead(out + at, text, n);
    out[at + n] = '\0';
    return static_cast<int16_t>(at + n + 1);
}

static int16_t Append(char *out, int16_t at, const char *text, int16_t n) {
    memcpy(out + at, text, n);
    out[at + n] = '\0';
    return static_cast<int16_t>(at + n + 1);
}

int16_t BuildFilterList(char *out, LPCSTR description, LPCSTR pattern) {
    int16_t at = 0;
    if (description && pattern) {
        const int32_t room = ZV_BUFFER_SIZE - static_cast<int32_t>(FIXED_FILTER_SIZE) - 2;  // 233 characters
        int32_t n = lstrlen(description);
        int32_t p = lstrlen(pattern);
        if (p < room) {
            if (n > room - p) n = room - p;
            at = AppendHostText(out, at, description, static_cast<int16_t>(n));
            at = AppendHostText(out, at, pattern, static_cast<int16_t>(p));
        }
    }
    at = Append(out, at, AllFilesText, sizeof AllFilesText - 1);
    at = Append(out, at, AllFilesPattern, sizeof AllFilesPattern - 1);
    out[at] = '\0';
    return static_cast<int16_t>(at + 1);
}

typedef BOOL(WINAPI *FileDialogProc)(LPOPENFILENAME record);

static uint16_t FileDialogHandler(LPCALLBLOCK call, LPSTR argTop, FileDialogProc dialog, DWORD flags) {
    LPCSTR description = LPCSTR();
    LPCSTR pattern = LPCSTR();
    if (CallItemCount(call) >= 3) {
        description = GetStringArg(argTop, 1);
        pattern = GetStringArg(argTop, 2);
    }
    BuildFilterList(FilterBuffer, description, pattern);

    OPENFILENAME record;
    memset(&record, 0, sizeof record);
    record.lStructSize = sizeof record;
    record.hwndOwner = ZvWindowFromWord(hostWindow);
    record.hInstance = libraryInstance;
    record.lpstrFilter = ZvNearToFar(FilterBuffer);
    record.nFilterIndex = 1;
    ResultBuffer[0] = '\0';
    record.lpstrFile = ZvNearToFar(ResultBuffer);
    record.nMaxFile = ZV_BUFFER_SIZE;
    record.Flags = flags;

    if (dialog(ZvNearToFar(&record))) return SetTextResult(call, ZvNearToFar(ResultBuffer));
    return SetResult(call, TYPE_INT, -1);
}

uint16_t FileOpenBoxHandler(LPCALLBLOCK call, LPSTR argTop) {
    return FileDialogHandler(call, argTop, GetOpenFileName, OFN_HIDEREADONLY);
}

uint16_t FileSaveBoxHandler(LPCALLBLOCK call, LPSTR argTop) {
    return FileDialogHandler(call, argTop, GetSaveFileName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
}
