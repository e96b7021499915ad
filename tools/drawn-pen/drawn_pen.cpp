#include "drawn_pen.h"

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

// A glyph with a tall straight stem: its left edge stands out wherever it
// follows.
const char kMarker = '|';

// How far from the first-ink estimate the matched shift is looked for:
// the marker's left columns may fall on the text's own saturated ink.
const int kSearch = 4;

PagePixels pixels;
BOOL measuring;
// The columns a measure reads, [left, right): where its ink can be.
int left, right;

void Flush() {
#ifdef _WIN32
    GdiFlush();
#endif
}

unsigned char *Row(int y) {
    return pixels.bits + (size_t)(pixels.topDown ? y : pixels.height - 1 - y) * (size_t)pixels.stride;
}

void Clear(int top, int bottom) {
    size_t from = (size_t)left * (size_t)pixels.bytesPerPixel,
           bytes = (size_t)(right - left) * pixels.bytesPerPixel;
    for (int y = top; y < bottom; ++y) memset(Row(y) + from, 0xFF, bytes);
}

// The darkness of rows [top, bottom), a byte a pixel (255 is black); the
// rows white again after.
void Read(int top, int bottom, std::vector<unsigned char> *out) {
    Flush();
    const int width = right - left;
    out->resize((size_t)(bottom - top) * (size_t)width);
    for (int y = top; y < bottom; ++y) {
        const unsigned char *row = Row(y) + (size_t)left * (size_t)pixels.bytesPerPixel;
        unsigned char *to = out->data() + (size_t)(y - top) * (size_t)width;
        for (int x = 0; x < width; ++x) {
            const unsigned char *p = row + (size_t)x * (size_t)pixels.bytesPerPixel;
            int lightest = p[0] > p[1] ? p[0] : p[1];
            lightest = lightest > p[2] ? lightest : p[2];
            to[x] = (unsigned char)(255 - lightest);
        }
    }
    Clear(top, bottom);
}

std::vector<long> Columns(const std::vector<unsigned char> &image) {
    const size_t width = (size_t)(right - left);
    std::vector<long> sums(width, 0);
    for (size_t i = 0; i < image.size(); ++i) sums[i % width] += image[i];
    return sums;
}

int FirstInk(const std::vector<long> &columns) {
    for (int x = 0; x < (int)columns.size(); ++x)
        if (columns[x] > 0) return x;
    return -1;
}

// `text` drawn by `dc` in black at (x, y), left-aligned, its device place
// moved `shift` pixels across; the page's state is as it was after.
void Draw(HDC dc, int x, int y, const char *text, int length, int shift) {
    SaveDC(dc);
    UINT align = GetTextAlign(dc);
    SetTextAlign(dc, (align & (TA_BASELINE | TA_BOTTOM | TA_TOP)) | TA_LEFT | TA_NOUPDATECP);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    POINT org;
    GetViewportOrgEx(dc, &org);
    SetViewportOrgEx(dc, org.x + shift, org.y, NULL);
    measuring = TRUE;
    TextOutA(dc, x, y, text, length);
    measuring = FALSE;
    RestoreDC(dc, -1);
}

}  // namespace

void DrawnPenBegin(const PagePixels *page) { pixels = *page; }

void DrawnPenEnd(void) { memset(&pixels, 0, sizeof pixels); }

BOOL DrawnPenMeasuring(void) { return measuring; }

BOOL DrawnPenAdvance(HDC dc, int x, int y, const char *text, int length, int *advance) {
    if (!pixels.bits || length < 0 || measuring) return FALSE;
    LOGFONTA font;
    if (!GetObjectA(GetCurrentObject(dc, OBJ_FONT), sizeof font, &font) || font.lfEscapement != 0)
        return FALSE;
    // The line's cell, its extent and its widest glyph in device pixels.
    TEXTMETRICA tm;
    SIZE extent;
    if (!GetTextMetricsA(dc, &tm) || !GetTextExtentPoint32A(dc, text, length, &extent)) return FALSE;
    POINT p[3] = {{x, y}, {x + extent.cx, y + tm.tmHeight}, {x + tm.tmMaxCharWidth, y}};
    LPtoDP(dc, p, 3);
    long cell = labs(p[1].y - p[0].y) + 2, across = labs(p[1].x - p[0].x), widest = labs(p[2].x - p[0].x);
    long margin = 2 * widest + 16;
    // The rows the line can reach: its cell on either side of the origin,
    // whichever way it is aligned down.
    long top = p[0].y - cell - 2, bottom = p[0].y + cell + 2;
    if (top < 0) top = 0;
    if (bottom > pixels.height) bottom = pixels.height;
    if (top >= bottom) return FALSE;
    // Where the line's end would leave the page, it is moved left by whole
    // pixels; the marker alone stands a margin from the left edge.
    long end = p[0].x + across + across / 4 + margin;
    long shiftText = end > pixels.width ? pixels.width - end : 0, shiftMarker = margin - p[0].x;
    // The columns: from the page's left edge, where the marker alone
    // stands, to a margin past the line's end.
    left = 0;
    long reach = end + shiftText > 2 * margin ? end + shiftText : 2 * margin;
    right = (int)(reach < pixels.width ? reach : pixels.width);
    if (right <= left) return FALSE;
    const size_t bytes = (size_t)right * (size_t)pixels.bytesPerPixel;
    Flush();
    std::vector<unsigned char> saved((size_t)(bottom - top) * bytes);
    for (long r = top; r < bottom; ++r) memcpy(&saved[(size_t)(r - top) * bytes], Row((int)r), bytes);
    Clear((int)top, (int)bottom);
    std::string marked(text, (size_t)length);
    marked += kMarker;
    std::vector<unsigned char> alone, followed, marker;
    Draw(dc, x, y, text, length, (int)shiftText);
    Read((int)top, (int)bottom, &alone);
    Draw(dc, x, y, marked.data(), (int)marked.size(), (int)shiftText);
    Read((int)top, (int)bottom, &followed);
    Draw(dc, x, y, &kMarker, 1, (int)shiftMarker);
    Read((int)top, (int)bottom, &marker);
    for (long r = top; r < bottom; ++r) memcpy(Row((int)r), &saved[(size_t)(r - top) * bytes], bytes);
    for (size_t i = 0; i < followed.size(); ++i)
        followed[i] = followed[i] > alone[i] ? (unsigned char)(followed[i] - alone[i]) : 0;
    std::vector<long> added = Columns(followed), own = Columns(marker);
    int a = FirstInk(added), m = FirstInk(own);
    if (a < 0 || m < 0) return FALSE;
    // The shift at which the marker alone best covers the ink it added.
    int guess = a - m, best = guess;
    long bestMiss = -1;
    for (int s = guess - kSearch; s <= guess + kSearch; ++s) {
        long miss = 0;
        for (int c = 0; c < right; ++c) {
            int from = c - s;
            long want = from >= 0 && from < right ? own[(size_t)from] : 0;
            miss += labs(added[(size_t)c] - want);
        }
        if (bestMiss < 0 || miss < bestMiss || (miss == bestMiss && abs(s - guess) < abs(best - guess))) {
            best = s;
            bestMiss = miss;
        }
    }
    // The marker after the text stood at origin + shiftText + advance, the
    // marker alone at origin + shiftMarker.
    *advance = best + (int)(shiftMarker - shiftText);
    return TRUE;
}
