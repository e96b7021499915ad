// SizeprobeLines: draws every program's page on a bitmap of the screen's
// size, a memory context compatible with the screen, and prints the
// screen's figures and then, for each page, each text drawn, a line each:
//   screen<TAB>HORZRES<TAB>VERTRES<TAB>HORZSIZE<TAB>VERTSIZE<TAB>LOGPIXELSX<TAB>LOGPIXELSY
//   face<TAB>name<TAB>weight     (what the pages' face is served by)
//   face_file<TAB>bytes<TAB>checksum adjustment (hex)   (the font file behind it)
//   <program number><TAB><logical x><TAB><logical y><TAB><text>
//   metrics<TAB>program<TAB>text index<TAB>lfHeight<TAB>lfWidth<TAB>tmHeight<TAB>tmAscent
//     <TAB>tmDescent<TAB>tmInternalLeading<TAB>tmAveCharWidth<TAB>advance<TAB>sx<TAB>sy
//     <TAB>origin x<TAB>origin y
//     (after each page's texts: the font each text was drawn in as the page
//     selected it, its metrics and reported extent in the page's logical
//     units, the device pixels per logical unit on each axis, and where the
//     run's left edge and baseline fall in device pixels)
//   em<TAB>program<TAB>text index<TAB>vertical<TAB>horizontal<TAB>drawn advance
//     (the pixels per em the font is drawn at on each axis, measured from
//     the unhinted outline of a glyph against its design coordinates, -1
//     where the outline cannot be had; and the pen's travel across the text
//     in device pixels, read from its ink on the page's bitmap, -1 where it
//     cannot be read)
// The Windows build's counterpart of sizeprobe-render's trace, so that the
// figures of both platforms can be compared line by line. Given a folder,
// each page's bitmap is written there as pageN.bmp, for pictures of both
// builds side by side.
//   SizeprobeLines.exe [--face NAME] [--then-logpixels N] [FOLDER]
//     --face: the pages' face; --then-logpixels: once this run has drawn
//     its pages, set the user's LogPixels (the desktop's and Wine's font
//     setting) to N for the next program to start, before the screen line
//     is printed, so that a caller may start the next run as soon as it
//     reads that line.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "drawn_pen.h"
#include "page_face.h"
#include "program_table.h"

static int programNumber;

/* The metrics of every text a page draws, found by standing between the
   pages and TextOutA: the import's slot in this program's import table is
   pointed at DrawnTextOut while the page draws on its bitmap, so that each
   figure is of the font as drawn there. */
typedef BOOL(WINAPI *TextOutProc)(HDC, int, int, LPCSTR, int);
extern "C" TextOutProc textOutImport __asm__("__imp__TextOutA@20");
static TextOutProc realTextOut;
static char metricLines[64][192];
static char emLines[64][112];
static int metricCount;

/* A glyph's unhinted outline box in 16.16 device pixels; false when the
   context gives no outline. */
static BOOL OutlineBox(HDC dc, UINT glyph, double *width, double *height) {
    static BYTE buffer[16384];
    GLYPHMETRICS gm;
    MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    DWORD size =
        GetGlyphOutlineA(dc, glyph, GGO_NATIVE | GGO_UNHINTED, &gm, sizeof buffer, buffer, &identity);
    if (size == GDI_ERROR || size == 0 || size > sizeof buffer) return FALSE;
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    DWORD at = 0;
    while (at + sizeof(TTPOLYGONHEADER) <= size) {
        const TTPOLYGONHEADER *h = (const TTPOLYGONHEADER *)(buffer + at);
        if (h->cb < sizeof *h || at + h->cb > size) break;
        // The start point, then each curve's points.
        const POINTFX *start = &h->pfxStart;
        double px = start->x.value + start->x.fract / 65536.0, py = start->y.value + start->y.fract / 65536.0;
        if (px < x0) x0 = px;
        if (px > x1) x1 = px;
        if (py < y0) y0 = py;
        if (py > y1) y1 = py;
        DWORD c = at + sizeof *h;
        while (c + 4 <= at + h->cb) {
            const TTPOLYCURVE *curve = (const TTPOLYCURVE *)(buffer + c);
            for (int i = 0; i < curve->cpfx; ++i) {
                const POINTFX *p = &curve->apfx[i];
                double x = p->x.value + p->x.fract / 65536.0, y = p->y.value + p->y.fract / 65536.0;
                if (x < x0) x0 = x;
                if (x > x1) x1 = x;
                if (y < y0) y0 = y;
                if (y > y1) y1 = y;
            }
            c += 4 + curve->cpfx * sizeof(POINTFX);
        }
        at += h->cb;
    }
    if (!(x1 > x0) || !(y1 > y0)) return FALSE;
    *width = x1 - x0;
    *height = y1 - y0;
    return TRUE;
}

/* The glyph whose outline measures the em: a capital with straight sides. */
static const UINT kEmGlyph = 'H';

/* The pixels per em a context's font is drawn at, on each axis: its
   glyph's unhinted outline against the same glyph at one pixel a design
   unit (a font of the face whose em is its design em). */
static void MeasureEm(HDC dc, const LOGFONTA *font, double *emY, double *emX) {
    *emY = *emX = -1;
    double w = 0, h = 0;
    if (!OutlineBox(dc, kEmGlyph, &w, &h)) return;
    OUTLINETEXTMETRICA otm;
    memset(&otm, 0, sizeof otm);
    otm.otmSize = sizeof otm;
    if (!GetOutlineTextMetricsA(dc, sizeof otm, &otm) || otm.otmEMSquare == 0) return;
    LOGFONTA design = *font;
    design.lfHeight = -(LONG)otm.otmEMSquare;
    design.lfWidth = 0;
    design.lfEscapement = design.lfOrientation = 0;
    HDC plain = CreateCompatibleDC(NULL);
    HFONT f = CreateFontIndirectA(&design);
    HGDIOBJ old = SelectObject(plain, f);
    double dw = 0, dh = 0;
    BOOL ok = OutlineBox(plain, kEmGlyph, &dw, &dh);
    SelectObject(plain, old);
    DeleteObject(f);
    DeleteDC(plain);
    if (!ok) return;
    *emY = otm.otmEMSquare * h / dh;
    *emX = otm.otmEMSquare * w / dw;
}

static void RecordMetrics(HDC dc, int x, int y, LPCSTR text, int length) {
    TEXTMETRICA tm;
    memset(&tm, 0, sizeof tm);
    LOGFONTA font;
    memset(&font, 0, sizeof font);
    SIZE extent = {0, 0};
    GetTextMetricsA(dc, &tm);
    GetObjectA(GetCurrentObject(dc, OBJ_FONT), sizeof font, &font);
    GetTextExtentPoint32A(dc, text, length, &extent);
    // Device pixels per logical unit, from a span of 100000 units on each
    // axis: the mapped span's rounding then costs under 1e-5 a unit.
    const int kSpan = 100000;
    POINT p[3] = {{x, y}, {x + kSpan, y}, {x, y + kSpan}};
    LPtoDP(dc, p, 3);
    double sx = (p[1].x - p[0].x) / (double)kSpan, sy = (p[2].y - p[0].y) / (double)kSpan;
    if (sx < 0) sx = -sx;
    if (sy < 0) sy = -sy;
    UINT align = GetTextAlign(dc);
    long baseline = p[0].y;  // TA_BASELINE
    if ((align & TA_BASELINE) != TA_BASELINE)
        baseline = (align & TA_BOTTOM) ? p[0].y - (long)(tm.tmDescent * sy + 0.5)
                                       : p[0].y + (long)(tm.tmAscent * sy + 0.5);
    if (metricCount < (int)(sizeof metricLines / sizeof metricLines[0])) {
        snprintf(metricLines[metricCount], sizeof metricLines[0],
                 "metrics\t%d\t%d\t%ld\t%ld\t%ld\t%ld\t%ld\t%ld\t%ld\t%ld\t%.8f\t%.8f\t%ld\t%ld",
                 programNumber, metricCount, (long)font.lfHeight, (long)font.lfWidth, (long)tm.tmHeight,
                 (long)tm.tmAscent, (long)tm.tmDescent, (long)tm.tmInternalLeading, (long)tm.tmAveCharWidth,
                 (long)extent.cx, sx, sy, (long)p[0].x, baseline);
        ++metricCount;
    }
}

/* On the page's bitmap: the em each text is drawn at and the pen's travel
   across it, read from its ink. */
static int drawnCount;
static char textLines[64][300];

static BOOL WINAPI DrawnTextOut(HDC dc, int x, int y, LPCSTR text, int length) {
    if (DrawnPenMeasuring()) return realTextOut(dc, x, y, text, length);
    RecordMetrics(dc, x, y, text, length);
    if (drawnCount < (int)(sizeof emLines / sizeof emLines[0])) {
        snprintf(textLines[drawnCount], sizeof textLines[0], "%d\t%d\t%d\t%.*s", programNumber, x, y,
                 length < 256 ? length : 256, text);
        int drawn = -1;
        if (!DrawnPenAdvance(dc, x, y, text, length, &drawn)) drawn = -1;
        LOGFONTA font;
        memset(&font, 0, sizeof font);
        GetObjectA(GetCurrentObject(dc, OBJ_FONT), sizeof font, &font);
        double emY, emX;
        MeasureEm(dc, &font, &emY, &emX);
        snprintf(emLines[drawnCount], sizeof emLines[0], "em\t%d\t%d\t%.4f\t%.4f\t%d", programNumber,
                 drawnCount, emY, emX, drawn);
        ++drawnCount;
    }
    return realTextOut(dc, x, y, text, length);
}

/* Points the slot at `proc`; false when the table cannot be written. */
static BOOL SetTextOutImport(TextOutProc proc) {
    DWORD old;
    if (!VirtualProtect(&textOutImport, sizeof textOutImport, PAGE_READWRITE, &old)) return FALSE;
    textOutImport = proc;
    VirtualProtect(&textOutImport, sizeof textOutImport, old, &old);
    return TRUE;
}

// The bitmap every page is drawn on: a memory context compatible with the
// screen and a 24-bit bottom-up DIB of the screen's size, made before this
// run lets the next one start. A context made later takes the device
// figures of whatever desktop the session started last, not this run's.
static struct {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    void *bits;
    BITMAPINFO info;
    DWORD rowBytes;
} page;

static BOOL MakePage(HDC screen, int width, int height) {
    memset(&page.info, 0, sizeof page.info);
    page.info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    page.info.bmiHeader.biWidth = width;
    page.info.bmiHeader.biHeight = height;
    page.info.bmiHeader.biPlanes = 1;
    page.info.bmiHeader.biBitCount = 24;
    page.info.bmiHeader.biCompression = BI_RGB;
    page.rowBytes = ((DWORD)width * 3 + 3) & ~3u;
    page.dc = CreateCompatibleDC(screen);
    page.bitmap = page.dc ? CreateDIBSection(page.dc, &page.info, DIB_RGB_COLORS, &page.bits, NULL, 0) : NULL;
    if (page.bitmap == NULL) return FALSE;
    page.old = SelectObject(page.dc, page.bitmap);
    return TRUE;
}

static void FreePage(void) {
    if (page.dc && page.old) SelectObject(page.dc, page.old);
    if (page.bitmap) DeleteObject(page.bitmap);
    if (page.dc) DeleteDC(page.dc);
}

// The page of `program` on the bitmap, its texts and figures recorded as it
// draws; written as pageN.bmp into `folder` when one is given.
static BOOL DrawPage(const ProgramEntry *program, int width, int height, const char *folder) {
    SaveDC(page.dc);
    PatBlt(page.dc, 0, 0, width, height, WHITENESS);
    drawnCount = metricCount = 0;
    PagePixels pixels = {(unsigned char *)page.bits, width, height, (int)page.rowBytes, 3, FALSE};
    DrawnPenBegin(&pixels);
    BOOL ok = SetTextOutImport(DrawnTextOut);
    PaintProgramPage(program, NULL, page.dc, width, height);
    if (ok) SetTextOutImport(realTextOut);
    DrawnPenEnd();
    GdiFlush();
    RestoreDC(page.dc, -1);
    if (!ok || folder == NULL) return ok;
    DWORD imageBytes = page.rowBytes * (DWORD)height;
    BITMAPFILEHEADER file;
    memset(&file, 0, sizeof file);
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof file + sizeof page.info.bmiHeader;
    file.bfSize = file.bfOffBits + imageBytes;
    char path[MAX_PATH];
    snprintf(path, sizeof path, "%s\\page%d.bmp", folder, program->number);
    FILE *out = fopen(path, "wb");
    ok = out != NULL && fwrite(&file, sizeof file, 1, out) == 1 &&
         fwrite(&page.info.bmiHeader, sizeof page.info.bmiHeader, 1, out) == 1 &&
         fwrite(page.bits, imageBytes, 1, out) == 1;
    if (out != NULL && fclose(out) != 0) ok = FALSE;
    return ok;
}

/* A line kept for printing later; lines past the room are dropped, and
   the reader then finds their figures missing. */
static void Keep(char (*lines)[300], int *count, const char *line) {
    if (*count >= 6 * 64 * 3) return;
    snprintf(lines[*count], 300, "%s", line);
    ++*count;
}

/* The logical resolution a program started later reads. */
static void SetLogPixels(DWORD dpi) {
    static const char *const keys[] = {"Control Panel\\Desktop", "Software\\Wine\\Fonts"};
    for (int i = 0; i < 2; ++i) {
        HKEY key;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, keys[i], 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL) !=
            ERROR_SUCCESS)
            continue;
        RegSetValueExA(key, "LogPixels", 0, REG_DWORD, (const BYTE *)&dpi, sizeof dpi);
        RegCloseKey(key);
    }
}

static void PrintFace(HDC screen) {
    LOGFONTA request;
    memset(&request, 0, sizeof request);
    request.lfHeight = -16;
    strncpy(request.lfFaceName, PageFaceName(), LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectA(&request);
    HGDIOBJ old = SelectObject(screen, font);
    char face[LF_FACESIZE] = "";
    GetTextFaceA(screen, sizeof face, face);
    TEXTMETRICA tm;
    memset(&tm, 0, sizeof tm);
    GetTextMetricsA(screen, &tm);
    printf("face\t%s\t%ld\n", face, (long)tm.tmWeight);
    // The file behind it, as a reader can find it: its size and its 'head'
    // table's checksum adjustment.
    DWORD size = GetFontData(screen, 0, 0, NULL, 0);
    BYTE adjustment[4] = {0, 0, 0, 0};
    const DWORD head = 0x64616568;  // "head", first byte lowest
    if (size != GDI_ERROR && GetFontData(screen, head, 8, adjustment, 4) == 4)
        printf("face_file\t%lu\t%02x%02x%02x%02x\n", (unsigned long)size, adjustment[0], adjustment[1],
               adjustment[2], adjustment[3]);
    SelectObject(screen, old);
    DeleteObject(font);
}

int main(int argc, char **argv) {
    const char *folder = NULL;
    long nextLogPixels = 0;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--face") == 0 && i + 1 < argc)
            SetPageFaceName(argv[++i]);
        else if (strcmp(argv[i], "--then-logpixels") == 0 && i + 1 < argc)
            nextLogPixels = strtol(argv[++i], NULL, 10);
        else
            folder = argv[i];
    }
    realTextOut = textOutImport;
    HDC screen = GetDC(NULL);
    const int width = GetDeviceCaps(screen, HORZRES), height = GetDeviceCaps(screen, VERTRES);
    const int dpiX = GetDeviceCaps(screen, LOGPIXELSX), dpiY = GetDeviceCaps(screen, LOGPIXELSY);
    const int widthMm = GetDeviceCaps(screen, HORZSIZE), heightMm = GetDeviceCaps(screen, VERTSIZE);
    int failures = MakePage(screen, width, height) ? 0 : 1;
    // Every page is drawn before the next run may start: the desktop it
    // starts becomes every context's device in the session, this run's too.
    // Its lines wait meanwhile.
    static char pageLines[6 * 64 * 3][300];
    int lines = 0;
    for (int i = 0; i < ProgramCount && page.bitmap; ++i) {
        const ProgramEntry *program = &ProgramTable[i];
        programNumber = program->number;
        if (!DrawPage(program, width, height, folder)) ++failures;
        for (int m = 0; m < drawnCount; ++m) Keep(pageLines, &lines, textLines[m]);
        for (int m = 0; m < metricCount; ++m) {
            Keep(pageLines, &lines, metricLines[m]);
            if (m < drawnCount) Keep(pageLines, &lines, emLines[m]);
        }
    }
    if (nextLogPixels > 0) SetLogPixels((DWORD)nextLogPixels);
    printf("screen\t%d\t%d\t%d\t%d\t%d\t%d\n", width, height, widthMm, heightMm, dpiX, dpiY);
    fflush(stdout);
    PrintFace(screen);
    for (int m = 0; m < lines; ++m) printf("%s\n", pageLines[m]);
    FreePage();
    ReleaseDC(NULL, screen);
    return failures ? 1 : 0;
}
