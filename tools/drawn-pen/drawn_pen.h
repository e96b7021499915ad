// The advance a text is drawn with, read from its ink on the page's own
// bitmap: just before the page draws the text, it is drawn there alone,
// then followed by a marker glyph, then the marker alone, each on a white
// band that is put back afterwards; the marker's ink is matched against
// the marker drawn alone at a known place. The shift between them is where
// the pen stood after the text, whatever the context reports as the text's
// extent. Used by both builds, so that their figures come from one method.
#pragma once

#include <windows.h>

// The page's pixels: 24 or 32 bits a pixel, blue first, rows `stride`
// bytes apart from the top (`topDown`) or from the bottom.
struct PagePixels {
    unsigned char *bits;
    int width, height, stride, bytesPerPixel;
    BOOL topDown;
};

// Measures on `page` from here to DrawnPenEnd.
void DrawnPenBegin(const PagePixels *page);
void DrawnPenEnd(void);

// The pen's travel across `text` drawn by `dc` (whose bitmap is the page's)
// at logical (x, y), in device pixels; false when it cannot be read (a
// turned font, the marker's ink off the page, no page).
BOOL DrawnPenAdvance(HDC dc, int x, int y, const char *text, int length, int *advance);

// Whether the text being drawn is the measure's own (a caller standing
// between the page and TextOutA lets it through).
BOOL DrawnPenMeasuring(void);
