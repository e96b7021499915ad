/* Wine's gdi32 where a font's two axes differ: prints, one tab-separated
   line a case, what GetTextExtentPoint32A and GetTextMetricsA answer for
   "Times New Roman Bold" on a memory context under world transforms and
   anisotropic extents, and, given a printer's name, on its context at
   600 x 300 dpi (asked for by the DEVMODE) and at 600 x 600.
     font_axes_helper.exe [PRINTER]
   Exits 3 when the printer context does not have the resolutions asked for. */
#include <windows.h>
#include <stdio.h>
#include <string.h>

static void Measure(HDC dc, const char *name, LONG height) {
    LOGFONTA lf;
    HFONT font;
    HGDIOBJ old;
    TEXTMETRICA tm;
    SIZE size;
    memset(&lf, 0, sizeof lf);
    lf.lfHeight = height;
    strcpy(lf.lfFaceName, "Times New Roman Bold");
    font = CreateFontIndirectA(&lf);
    old = SelectObject(dc, font);
    GetTextExtentPoint32A(dc, "Test String", 11, &size);
    GetTextMetricsA(dc, &tm);
    printf("%s\t%ld\t%ld\t%ld\n", name, (long)size.cx, (long)tm.tmAveCharWidth, (long)tm.tmHeight);
    SelectObject(dc, old);
    DeleteObject(font);
}

static void World(HDC dc, FLOAT m11, FLOAT m22) {
    XFORM x = {m11, 0, 0, m22, 0, 0};
    SetGraphicsMode(dc, GM_ADVANCED);
    SetWorldTransform(dc, &x);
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
    printf("resolution %dx%d\t%d\t%d\n", dpiX, dpiY, GetDeviceCaps(dc, LOGPIXELSX),
           GetDeviceCaps(dc, LOGPIXELSY));
    if (GetDeviceCaps(dc, LOGPIXELSX) != dpiX || GetDeviceCaps(dc, LOGPIXELSY) != dpiY) {
        DeleteDC(dc);
        return 0;
    }
    return dc;
}

int main(int argc, char **argv) {
    HDC dc = CreateCompatibleDC(NULL), wide, square;
    Measure(dc, "identity", -32);
    World(dc, 2, 1);
    Measure(dc, "world 2,1", -32);
    World(dc, 1, 2);
    Measure(dc, "world 1,2", -32);
    World(dc, 1, 1);
    SetGraphicsMode(dc, GM_COMPATIBLE);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 1, 1, NULL);
    SetViewportExtEx(dc, 2, 1, NULL);
    Measure(dc, "extents 2:1 compatible", -32);
    SetGraphicsMode(dc, GM_ADVANCED);
    Measure(dc, "extents 2:1 advanced", -32);
    DeleteDC(dc);
    if (argc < 2) return 0;
    wide = Printer(argv[1], 600, 300);
    square = Printer(argv[1], 600, 600);
    if (!wide || !square) return 3;
    Measure(wide, "printer 600x300", -50);
    Measure(square, "printer 600x600", -50);
    SetMapMode(wide, MM_LOMETRIC);
    SetMapMode(square, MM_LOMETRIC);
    Measure(wide, "printer 600x300 lometric", -42);
    Measure(square, "printer 600x600 lometric", -42);
    DeleteDC(wide);
    DeleteDC(square);
    return 0;
}
