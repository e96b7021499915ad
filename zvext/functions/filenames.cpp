// FULLPATH, GETFILEDRIVE, GETFILEDIR, GETFILEPATH, GETFILENAME, GETFILEEXT.
#include "filenames.h"
#include "functions.h"

#include "win16/drives.h"

#include <windows.h>

#include <string.h>

const char ExpansionFailedText[] = "<INVALID/PATH>";

static char EmptyText[] = "";

static const DriveQueries PlatformDrives = {DosGetCurrentDrive, DosGetCurrentDirectory};

static int IsSeparator(char c) { return c == '\\' || c == '/'; }

static int Fail(char *out) {
    strcpy(out, ExpansionFailedText);
    return 0;
}

int ExpandPath(const char *s, char *out, const DriveQueries *drives) {
    const int capacity = ZV_BUFFER_SIZE - 1;  // characters, without the NUL
    int len = 0;
    int root = 2;
    const char *rest = s;

    if (s[0] == '\0') {
        // The current directory, exactly as the platform gives it.
        if (!drives->currentDirectory(drives->currentDrive(), out, ZV_BUFFER_SIZE)) return Fail(out);
        return 1;
    }

    if (IsSeparator(s[0]) && IsSeparator(s[1])) {
        // A network name: \\SERVER\SHARE is its root.
        int separators = 0;
        while (*rest && separators < 4) {
            if (len >= capacity) return Fail(out);
            char c = IsSeparator(*rest) ? '\\' : *rest;
            out[len++] = c;
            if (c == '\\') ++separators;
            ++rest;
        }
        if (separators == 4) {
            root = --len;
        } else {
            rest = "";
        }
    } else {
        int hasDrive = s[1] == ':';
        unsigned drive = 0;
        if (hasDrive) {
            out[0] = s[0];
            out[1] = ':';
            len = 2;
            drive = (unsigned char)s[0] % 32;
            rest = s + 2;
        }
        if (IsSeparator(rest[0])) {
            ++rest;
            if (!hasDrive) {
                unsigned current = drives->currentDrive();
                if (current == 0) return Fail(out);  // no current drive
                out[0] = (char)(64 + current);
                out[1] = ':';
                len = 2;
            }
        } else {
            char directory[ZV_BUFFER_SIZE];
            if (!drives->currentDirectory(drive ? drive : drives->currentDrive(), directory,
                                          sizeof directory))
                return Fail(out);
            len = (int)strnlen(directory, capacity);
            memcpy(out, directory, len);
            if (len > 0 && out[len - 1] == '\\') --len;  // «D:\» becomes «D:»
        }
    }

    while (*rest) {
        const char *start = rest;
        while (*rest && !IsSeparator(*rest)) ++rest;
        int n = (int)(rest - start);
        if (n == 1 && start[0] == '.') {
            // stays where it is
        } else if (n == 2 && start[0] == '.' && start[1] == '.') {
            int cut = len - 1;
            while (cut >= root && out[cut] != '\\') --cut;
            if (cut < root) return Fail(out);  // never above the root
            len = cut;
        } else {
            if (len + 1 + n > capacity) return Fail(out);
            out[len++] = '\\';
            memcpy(out + len, start, n);
            len += n;
        }
        if (*rest) ++rest;  // a separator at the very end starts nothing
    }

    if (len > 0 && out[len - 1] == ':') {
        if (len + 1 > capacity) return Fail(out);
        out[len++] = '\\';
    }
    out[len] = '\0';
    return 1;
}

char *MakeFullPath(LPCSTR name) { return MakeFullPathWith(name, &PlatformDrives); }

char *MakeFullPathWith(LPCSTR name, const DriveQueries *drives) {
    PathInputBuffer[0] = '\0';
    if (name) lstrcpyn(ZvNearToFar(PathInputBuffer), name, ZV_BUFFER_SIZE);
    // Only a to z: letters above 127 stay as they are.
    for (char *p = PathInputBuffer; *p; ++p)
        if (*p >= 'a' && *p <= 'z') *p = (char)(*p - 'a' + 'A');
    ExpandPath(PathInputBuffer, ResultBuffer, drives);
    return ResultBuffer;
}

char *CutFileDrive(char *path) {
    if (strlen(path) > 2) path[2] = '\0';
    return path;
}

char *CutFileDir(char *path) {
    char *last = strlen(path) > 2 ? strrchr(path + 2, '\\') : NULL;
    if (last && last != path + 2) {
        *last = '\0';
    } else {
        // The root, or a network name with no directory («\\SRV»).
        path[2] = '\\';
        path[3] = '\0';
    }
    return path + 2;
}

char *CutFilePath(char *path) {
    char *last = strrchr(path, '\\');
    if (last) *last = '\0';
    return path;
}

static char *LastComponent(char *path) {
    char *last = strrchr(path, '\\');
    return last ? last + 1 : path;
}

char *CutFileName(char *path) {
    char *name = LastComponent(path);
    char *dot = strchr(name, '.');
    if (dot) *dot = '\0';
    return name;
}

char *CutFileExt(char *path) {
    char *dot = strchr(LastComponent(path), '.');
    return dot ? dot + 1 : EmptyText;
}

// Every function expands its one argument; a failed expansion is answered
// with its text as it is, since cutting it would make it look like a piece.
static uint16_t AnswerPiece(LPCALLBLOCK call, LPSTR argTop, char *(*cut)(char *)) {
    char *full = MakeFullPath(GetStringArg(argTop, 1));
    char *result = strcmp(full, ExpansionFailedText) == 0 || !cut ? full : cut(full);
    return SetTextResult(call, ZvNearToFar(result));
}

uint16_t FullPathHandler(LPCALLBLOCK call, LPSTR argTop) { return AnswerPiece(call, argTop, 0); }
uint16_t GetFileDriveHandler(LPCALLBLOCK call, LPSTR argTop) {
    return AnswerPiece(call, argTop, CutFileDrive);
}
uint16_t GetFileDirHandler(LPCALLBLOCK call, LPSTR argTop) { return AnswerPiece(call, argTop, CutFileDir); }
uint16_t GetFilePathHandler(LPCALLBLOCK call, LPSTR argTop) { return AnswerPiece(call, argTop, CutFilePath); }
uint16_t GetFileNameHandler(LPCALLBLOCK call, LPSTR argTop) { return AnswerPiece(call, argTop, CutFileName); }
uint16_t GetFileExtHandler(LPCALLBLOCK call, LPSTR argTop) { return AnswerPiece(call, argTop, CutFileExt); }
