#include "drawn_pen.h"

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

// A glyph with a tall straight stem and no ink of its neighbours' height
// elsewhere: its left edge stands out wherever it follows.
const char kMarker = '|';

// How far from the first-ink estimate the matched shift is looked for:
// the marker's left columns may fall on the text's own saturated ink.
const int kSearch = 4;

struct Canvas {
    HDC dc = NULL;
    HBITMAP bitmap = NULL;
    HGDIOBJ old = NULL;
    unsigned char *bits = NULL;
    int width = 0, height = 0;
    HDC reference = NULL;
} canvas;

void Flush() {
#ifdef _WIN32
    GdiFlush();
#endif
}

// Rows [top, bottom) white again.
void Clear(int top, int bottom) {
    for (int y = top; y < bottom; ++y)
        memset(canvas.bits + (size_t)y * canvas.width * 4, 0xFF, canvas.width * 4);
}

// The darkness of rows [top, bottom), a byte a pixel (255 is black).
void Read(int top, int bottom, std::vector<unsigned char> *out) {
    Flush();
    out->resize((size_t)(bottom - top) * canvas.width);
    for (int y = top; y < bottom; ++y) {
        const unsigned char *row = canvas.bits + (size_t)y * canvas.width * 4;
        unsigned char *to = out->data() + (size_t)(y - top) * canvas.width;
        for (int x = 0; x < canvas.width; ++x) {
            const unsigned char *p = row + 4 * x;
            int lightest = p[0] > p[1] ? p[0] : p[1];
            lightest = lightest > p[2] ? lightest : p[2];
            to[x] = (unsigned char)(255 - lightest);
        }
    }
    Clear(top, bottom);
}

// Column sums of `image` (rows of the canvas's width).
std::vector<long> Columns(const std::vector<unsigned char> &image) {
    std::vector<long> sums(canvas.width, 0);
    for (size_t i = 0; i < image.size(); ++i) sums[i % canvas.width] += image[i];
    return sums;
}

int FirstInk(const std::vector<long> &columns) {
    for (int x = 0; x < (int)columns.size(); ++x)
        if (columns[x] > 0) return x;
    return -1;
}

// Copies what places and sizes text from `page` to the canvas.
void CopyState(HDC page) {
    int graphics = GetGraphicsMode(page);
    SetGraphicsMode(canvas.dc, GM_ADVANCED);
    XFORM identity = {1, 0, 0, 1, 0, 0}, world = identity;
    SetWorldTransform(canvas.dc, &identity);
    SetMapMode(canvas.dc, GetMapMode(page));
    SIZE ext;
    POINT org;
    GetWindowExtEx(page, &ext);
    SetWindowExtEx(canvas.dc, ext.cx, ext.cy, NULL);
    GetViewportExtEx(page, &ext);
    SetViewportExtEx(canvas.dc, ext.cx, ext.cy, NULL);
    GetWindowOrgEx(page, &org);
    SetWindowOrgEx(canvas.dc, org.x, org.y, NULL);
    GetViewportOrgEx(page, &org);
    SetViewportOrgEx(canvas.dc, org.x, org.y, NULL);
    if (graphics == GM_ADVANCED && GetWorldTransform(page, &world)) SetWorldTransform(canvas.dc, &world);
    SetGraphicsMode(canvas.dc, graphics);
    SelectObject(canvas.dc, GetCurrentObject(page, OBJ_FONT));
    // Left-aligned and not moving the position: the pen's travel is
    // the same from any reference point.
    UINT align = GetTextAlign(page);
    SetTextAlign(canvas.dc, (align & (TA_BASELINE | TA_BOTTOM | TA_TOP)) | TA_LEFT | TA_NOUPDATECP);
    SetTextColor(canvas.dc, RGB(0, 0, 0));
    SetBkMode(canvas.dc, TRANSPARENT);
}

// A canvas of at least `width` x `height`, compatible with the reference.
BOOL Fit(int width, int height) {
    if (canvas.dc && canvas.width >= width && canvas.height >= height) return TRUE;
    HDC reference = canvas.reference;
    if (canvas.width > width) width = canvas.width;
    if (canvas.height > height) height = canvas.height;
    DrawnPenEnd();
    canvas.reference = reference;
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = NULL;
    canvas.dc = CreateCompatibleDC(reference);
    canvas.bitmap = canvas.dc ? CreateDIBSection(canvas.dc, &info, DIB_RGB_COLORS, &bits, NULL, 0) : NULL;
    if (!canvas.bitmap) {
        DrawnPenEnd();
        canvas.reference = reference;
        return FALSE;
    }
    canvas.old = SelectObject(canvas.dc, canvas.bitmap);
    canvas.bits = (unsigned char *)bits;
    canvas.width = width;
    canvas.height = height;
    Flush();
    Clear(0, height);
    return TRUE;
}

}  // namespace

void DrawnPenBegin(HDC reference) {
    DrawnPenEnd();
    canvas.reference = reference;
}

void DrawnPenEnd(void) {
    if (canvas.dc) {
        SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT));
        if (canvas.old) SelectObject(canvas.dc, canvas.old);
        DeleteDC(canvas.dc);
    }
    if (canvas.bitmap) DeleteObject(canvas.bitmap);
    canvas = Canvas();
}

BOOL DrawnPenAdvance(HDC page, int x, int y, const char *text, int length, int *advance) {
    if (length < 0) return FALSE;
    LOGFONTA font;
    if (!GetObjectA(GetCurrentObject(page, OBJ_FONT), sizeof font, &font) || font.lfEscapement != 0)
        return FALSE;
    // The line's cell and a bound on its extent, in device pixels, to size
    // the canvas: the cell on either side of the origin, and room across.
    TEXTMETRICA tm;
    SIZE extent;
    if (!GetTextMetricsA(page, &tm) || !GetTextExtentPoint32A(page, text, length, &extent)) return FALSE;
    POINT p[3] = {{x, y}, {x + extent.cx, y + tm.tmHeight}, {x + tm.tmMaxCharWidth, y}};
    LPtoDP(page, p, 3);
    long cell = labs(p[1].y - p[0].y) + 2, across = labs(p[1].x - p[0].x), widest = labs(p[2].x - p[0].x);
    long margin = 2 * cell + 2 * widest + 16;
    long width = across + across / 4 + 2 * margin, height = 4 * cell + 16;
    if (width > 32767 || height > 32767 || !Fit((int)width, (int)height)) return FALSE;
    CopyState(page);
    // The line moved by whole pixels to the canvas's left margin and middle:
    // its glyphs fall on the same pixels relative to its origin.
    POINT at = {x, y}, org;
    LPtoDP(canvas.dc, &at, 1);
    GetViewportOrgEx(canvas.dc, &org);
    SetViewportOrgEx(canvas.dc, org.x + (int)(margin - at.x), org.y + (int)(height / 2 - at.y), NULL);
    int top = 0, bottom = (int)height;
    std::string marked(text, (size_t)length);
    marked += kMarker;
    std::vector<unsigned char> alone, followed, marker;
    TextOutA(canvas.dc, x, y, text, length);
    Read(top, bottom, &alone);
    TextOutA(canvas.dc, x, y, marked.data(), (int)marked.size());
    Read(top, bottom, &followed);
    TextOutA(canvas.dc, x, y, &kMarker, 1);
    Read(top, bottom, &marker);
    SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT));
    for (size_t i = 0; i < followed.size(); ++i)
        followed[i] = followed[i] > alone[i] ? (unsigned char)(followed[i] - alone[i]) : 0;
    std::vector<long> added = Columns(followed), own = Columns(marker);
    int a = FirstInk(added), m = FirstInk(own);
    if (a < 0 || m < 0) return FALSE;
    // The shift at which the marker alone best covers the ink it added.
    int best = a - m;
    long bestMiss = -1;
    for (int s = a - m - kSearch; s <= a - m + kSearch; ++s) {
        long miss = 0;
        for (int c = 0; c < canvas.width; ++c) {
            int from = c - s;
            long want = from >= 0 && from < canvas.width ? own[from] : 0;
            miss += labs(added[c] - want);
        }
        if (bestMiss < 0 || miss < bestMiss || (miss == bestMiss && abs(s - (a - m)) < abs(best - (a - m)))) {
            best = s;
            bestMiss = miss;
        }
    }
    *advance = best;
    return TRUE;
}
