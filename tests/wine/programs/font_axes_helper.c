/* Wine's gdi32 in each graphics mode where a font's two axes differ: prints,
   one tab-separated line a case, what GetTextExtentPoint32A and
   GetTextMetricsA answer for "Test String" in "Times New Roman" (extent cx,
   cy, tmAveCharWidth, tmMaxCharWidth, tmHeight), on a memory context of the
   screen under anisotropic extents, metric modes and world transforms, and,
   given a printer's name, on its context at 600 x 300 dpi (asked for by the
   DEVMODE) and at 600 x 600, each after a line of its HORZRES, VERTRES,
   HORZSIZE, VERTSIZE, LOGPIXELSX and LOGPIXELSY. The first line is the screen's HORZRES,
   VERTRES, HORZSIZE, VERTSIZE, LOGPIXELSX and LOGPIXELSY.
     font_axes_helper.exe [PRINTER]
   Exits 3 when the printer context does not have the resolutions asked for. */
#include <windows.h>
#include <stdio.h>
#include <string.h>

struct Case {
    const char *name;
    int graphicsMode, mapMode;
    int windowX, windowY, viewportX, viewportY; /* MM_ANISOTROPIC only */
    FLOAT m11, m22;                             /* world, GM_ADVANCED only */
    LONG lfHeight;
};

static const struct Case screenCases[] = {
    {"identity", GM_COMPATIBLE, MM_TEXT, 0, 0, 0, 0, 1, 1, 2268},
    {"x squeezed compatible", GM_COMPATIBLE, MM_ANISOTROPIC, 100, 100, 50, 100, 1, 1, 2268},
    {"x squeezed advanced", GM_ADVANCED, MM_ANISOTROPIC, 100, 100, 50, 100, 1, 1, 2268},
    {"y stretched compatible", GM_COMPATIBLE, MM_ANISOTROPIC, 100, 100, 100, 200, 1, 1, 2268},
    {"y stretched advanced", GM_ADVANCED, MM_ANISOTROPIC, 100, 100, 100, 200, 1, 1, 2268},
    {"flipped compatible", GM_COMPATIBLE, MM_ANISOTROPIC, 100, 100, -50, -100, 1, 1, 2268},
    {"flipped advanced", GM_ADVANCED, MM_ANISOTROPIC, 100, 100, -50, -100, 1, 1, 2268},
    {"lometric compatible", GM_COMPATIBLE, MM_LOMETRIC, 0, 0, 0, 0, 1, 1, -10000},
    {"lometric advanced", GM_ADVANCED, MM_LOMETRIC, 0, 0, 0, 0, 1, 1, -10000},
    {"twips compatible", GM_COMPATIBLE, MM_TWIPS, 0, 0, 0, 0, 1, 1, -30000},
    {"twips advanced", GM_ADVANCED, MM_TWIPS, 0, 0, 0, 0, 1, 1, -30000},
    {"world 2,1", GM_ADVANCED, MM_TEXT, 0, 0, 0, 0, 2, 1, 2268},
    {"world 1,2", GM_ADVANCED, MM_TEXT, 0, 0, 0, 0, 1, 2, 2268},
};

static const struct Case printerCases[] = {
    {"text compatible", GM_COMPATIBLE, MM_TEXT, 0, 0, 0, 0, 1, 1, -50},
    {"text advanced", GM_ADVANCED, MM_TEXT, 0, 0, 0, 0, 1, 1, -50},
    {"lometric compatible", GM_COMPATIBLE, MM_LOMETRIC, 0, 0, 0, 0, 1, 1, -42},
    {"lometric advanced", GM_ADVANCED, MM_LOMETRIC, 0, 0, 0, 0, 1, 1, -42},
};

static void Measure(HDC dc, const char *prefix, const struct Case *c) {
    LOGFONTA lf;
    HFONT font;
    HGDIOBJ old;
    TEXTMETRICA tm;
    SIZE size;
    XFORM world = {1, 0, 0, 1, 0, 0};
    int saved = SaveDC(dc);
    SetGraphicsMode(dc, c->graphicsMode);
    SetMapMode(dc, c->mapMode);
    if (c->mapMode == MM_ANISOTROPIC) {
        SetWindowExtEx(dc, c->windowX, c->windowY, NULL);
        SetViewportExtEx(dc, c->viewportX, c->viewportY, NULL);
    }
    if (c->graphicsMode == GM_ADVANCED) {
        world.eM11 = c->m11;
        world.eM22 = c->m22;
        SetWorldTransform(dc, &world);
    }
    memset(&lf, 0, sizeof lf);
    lf.lfHeight = c->lfHeight;
    strcpy(lf.lfFaceName, "Times New Roman");
    font = CreateFontIndirectA(&lf);
    old = SelectObject(dc, font);
    memset(&size, 0, sizeof size);
    memset(&tm, 0, sizeof tm);
    GetTextExtentPoint32A(dc, "Test String", 11, &size);
    GetTextMetricsA(dc, &tm);
    printf("%s%s\t%ld\t%ld\t%ld\t%ld\t%ld\n", prefix, c->name, (long)size.cx, (long)size.cy,
           (long)tm.tmAveCharWidth, (long)tm.tmMaxCharWidth, (long)tm.tmHeight);
    SelectObject(dc, old);
    DeleteObject(font);
    RestoreDC(dc, saved);
}

/* A printer context at dpiX x dpiY; 0 when it does not have them. */
static HDC Printer(const char *name, short dpiX, short dpiY) {
    DEVMODEA mode;
    HANDLE printer;
    HDC dc;
    /* The spooler makes a queue added since the prefix was made known to
       CreateDC once it has been opened. */
    if (OpenPrinterA((LPSTR)name, &printer, NULL)) ClosePrinter(printer);
    memset(&mode, 0, sizeof mode);
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_PRINTQUALITY | DM_YRESOLUTION;
    mode.dmPrintQuality = dpiX;
    mode.dmYResolution = dpiY;
    dc = CreateDCA("WINSPOOL", name, NULL, &mode);
    if (!dc) return 0;
    printf("resolution %dx%d\t%d\t%d\t%d\t%d\t%d\t%d\n", dpiX, dpiY, GetDeviceCaps(dc, HORZRES),
           GetDeviceCaps(dc, VERTRES), GetDeviceCaps(dc, HORZSIZE), GetDeviceCaps(dc, VERTSIZE),
           GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY));
    if (GetDeviceCaps(dc, LOGPIXELSX) != dpiX || GetDeviceCaps(dc, LOGPIXELSY) != dpiY) {
        DeleteDC(dc);
        return 0;
    }
    return dc;
}

int main(int argc, char **argv) {
    HDC dc = CreateCompatibleDC(NULL), wide, square;
    size_t i;
    printf("screen\t%d\t%d\t%d\t%d\t%d\t%d\n", GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES),
           GetDeviceCaps(dc, HORZSIZE), GetDeviceCaps(dc, VERTSIZE), GetDeviceCaps(dc, LOGPIXELSX),
           GetDeviceCaps(dc, LOGPIXELSY));
    for (i = 0; i < sizeof screenCases / sizeof screenCases[0]; ++i) Measure(dc, "", &screenCases[i]);
    DeleteDC(dc);
    if (argc < 2) return 0;
    wide = Printer(argv[1], 600, 300);
    square = Printer(argv[1], 600, 600);
    if (!wide || !square) return 3;
    for (i = 0; i < sizeof printerCases / sizeof printerCases[0]; ++i) {
        Measure(wide, "600x300 ", &printerCases[i]);
        Measure(square, "600x600 ", &printerCases[i]);
    }
    DeleteDC(wide);
    DeleteDC(square);
    return 0;
}
