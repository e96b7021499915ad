// sizeprobe-probe: draws each program's page into a memory context of the
// screen and prints, for the first and last fonts a sweep page asks for, the
// font record that CreateDeciPointFont made and the metrics the system
// realised for it.
// Built for Windows (run under Wine) and Linux alike, from the same source.
#include <windows.h>

#include <getopt.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "decipoint.h"
#include "program_table.h"

// Creates a font of the given size, selects it and prints what was asked for beside what the
// system supplied. The size is in tenths of a point: 120 splits into 120 / 10 and 120 % 10 and
// prints as 12.0. The mapping mode must be set on dc beforehand, because text metrics come back in
// its logical units.
static void Metrics(HDC dc, LONG size, BOOL useLogical) {
    HFONT font = CreateDeciPointFont(dc, "Times New Roman Bold", size, 0, 0, useLogical);
    LOGFONTA record;
    memset(&record, 0, sizeof record);
    GetObjectA(font, sizeof record, &record);
    // The metrics and face name describe the selected font, so selection has to come before both
    // queries.
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICA tm;
    memset(&tm, 0, sizeof tm);
    GetTextMetricsA(dc, &tm);
    char face[LF_FACESIZE] = "";
    GetTextFaceA(dc, sizeof face, face);
    printf(
        "  %ld.%ld pt: lfHeight %ld -> tmHeight %ld, internal leading %ld, em %ld, "
        "average width %ld, weight %ld, face \"%s\"\n",
        (long)(size / 10), (long)(size % 10), (long)record.lfHeight, (long)tm.tmHeight,
        (long)tm.tmInternalLeading, (long)(tm.tmHeight - tm.tmInternalLeading), (long)tm.tmAveCharWidth,
        (long)tm.tmWeight, face);
    // A font still selected in a context must not be deleted, so the former one goes back first.
    SelectObject(dc, previous);
    DeleteObject(font);
}

static const char kUsage[] =
    "Usage: sizeprobe-probe [--help | --version]\n"
    "Draws each program's page into an 800x600 memory context of the screen and\n"
    "prints, for the first and last font of each sweep page, the font record\n"
    "CreateDeciPointFont made and the metrics the system realised for it.\n"
    "Exit status 1 when a page left a font of its own selected.\n"
    "\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n";

// Does not return: callers rely on the exit with status 2, which stays distinct from the 1 that
// main returns for a page that failed its font check.
static void UsageError(const char *message, const char *value) {
    fprintf(stderr, "sizeprobe-probe: %s: %s\n%s", message, value, kUsage);
    exit(2);
}

// Returns only when there was nothing on the command line to act on; help, version and every
// refusal exit from here.
static void ReadOptions(int argc, char **argv) {
    static const struct option options[] = {
        {"help", no_argument, NULL, 'h'}, {"version", no_argument, NULL, 'V'}, {NULL, 0, NULL, 0}};
    opterr = 0;
    int c;
    while ((c = getopt_long(argc, argv, "", options, NULL)) != -1) {
        if (c == 'h') {
            fputs(kUsage, stdout);
            exit(0);
        }
        if (c == 'V') {
            printf("sizeprobe-probe %s\n", SP_VERSION);
            exit(0);
        }
        UsageError("unknown option", argv[optind - 1]);
    }
    if (optind < argc) UsageError("no arguments are taken", argv[optind]);
}

int main(int argc, char **argv) {
    ReadOptions(argc, argv);
    const int width = 800, height = 600;
    // A colour bitmap: one compatible with the fresh memory context would
    // have one bit a pixel, as that context's own stock bitmap has.
    HDC dc = CreateCompatibleDC(NULL);
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    printf("screen: LOGPIXELSY %d, VERTRES %d, VERTSIZE %d mm\n", GetDeviceCaps(dc, LOGPIXELSY),
           GetDeviceCaps(dc, VERTRES), GetDeviceCaps(dc, VERTSIZE));
    int failures = 0;
    for (int i = 0; i < ProgramCount; ++i) {
        const ProgramEntry *program = &ProgramTable[i];
        int saved = SaveDC(dc);
        PatBlt(dc, 0, 0, width, height, WHITENESS);
        PaintProgramPage(program, NULL, dc, width, height);
        if (GetCurrentObject(dc, OBJ_FONT) != GetStockObject(SYSTEM_FONT)) ++failures;
        RestoreDC(dc, saved);
        printf("%s: page drawn\n", program->className);
        // A sweep page's fonts, asked for in its mapping mode and by its resolution.
        const SweepPageSettings *sweep = program->sweep;
        if (sweep == NULL) continue;
        saved = SaveDC(dc);
        if (sweep->mapMode != 0) SetMapMode(dc, sweep->mapMode);
        Metrics(dc, 120, sweep->useLogicalResolution);
        Metrics(dc, 140, sweep->useLogicalResolution);
        RestoreDC(dc, saved);
    }
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    printf(failures ? "FAILED\n" : "done\n");
    return failures ? 1 : 0;
}
