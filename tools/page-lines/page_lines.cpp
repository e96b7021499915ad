// SizeprobeLines: draws every program's page, on an area the size of the
// screen, into an enhanced metafile made for the screen, and prints the
// screen's figures and then each text drawn, a line each:
//   screen<TAB>HORZRES<TAB>VERTRES<TAB>HORZSIZE<TAB>VERTSIZE<TAB>LOGPIXELSX<TAB>LOGPIXELSY
//   <program number><TAB><logical x><TAB><logical y><TAB><text>
// The Windows build's counterpart of sizeprobe-render's trace, so that the
// heights each platform reports can be compared line by line.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "program_table.h"

static int programNumber;

static void PrintText(const EMRTEXT *where, const char *text, int length) {
    printf("%d\t%ld\t%ld\t%.*s\n", programNumber, (long)where->ptlReference.x, (long)where->ptlReference.y,
           length, text);
}

static int CALLBACK TextRecord(HDC, HANDLETABLE *, const ENHMETARECORD *record, int, LPARAM) {
    const BYTE *bytes = (const BYTE *)record;
    if (record->iType == EMR_EXTTEXTOUTA) {
        const EMREXTTEXTOUTA *t = (const EMREXTTEXTOUTA *)record;
        PrintText(&t->emrtext, (const char *)(bytes + t->emrtext.offString), (int)t->emrtext.nChars);
    } else if (record->iType == EMR_EXTTEXTOUTW) {
        const EMREXTTEXTOUTW *t = (const EMREXTTEXTOUTW *)record;
        char text[256];
        int n = WideCharToMultiByte(CP_ACP, 0, (const WCHAR *)(bytes + t->emrtext.offString),
                                    (int)t->emrtext.nChars, text, sizeof text, NULL, NULL);
        PrintText(&t->emrtext, text, n);
    }
    return 1;
}

int main(void) {
    HDC screen = GetDC(NULL);
    const int width = GetDeviceCaps(screen, HORZRES), height = GetDeviceCaps(screen, VERTRES);
    printf("screen\t%d\t%d\t%d\t%d\t%d\t%d\n", width, height, GetDeviceCaps(screen, HORZSIZE),
           GetDeviceCaps(screen, VERTSIZE), GetDeviceCaps(screen, LOGPIXELSX),
           GetDeviceCaps(screen, LOGPIXELSY));
    // The frame in hundredths of a millimetre.
    RECT frame = {0, 0, GetDeviceCaps(screen, HORZSIZE) * 100, GetDeviceCaps(screen, VERTSIZE) * 100};
    int failures = 0;
    for (int i = 0; i < ProgramCount; ++i) {
        const ProgramEntry *program = &ProgramTable[i];
        HDC dc = CreateEnhMetaFileA(screen, NULL, &frame, NULL);
        if (dc == NULL) {
            ++failures;
            continue;
        }
        PaintProgramPage(program, NULL, dc, width, height);
        HENHMETAFILE metafile = CloseEnhMetaFile(dc);
        programNumber = program->number;
        if (metafile == NULL || !EnumEnhMetaFile(NULL, metafile, TextRecord, NULL, NULL)) ++failures;
        DeleteEnhMetaFile(metafile);
    }
    ReleaseDC(NULL, screen);
    return failures ? 1 : 0;
}
