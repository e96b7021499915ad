// The advance a text is drawn with, read from its ink: the text is drawn
// again on a bitmap at the page's transform, moved by whole pixels, once alone
// and once followed by a marker glyph, and the marker's ink is matched
// against the marker drawn alone at the text's origin. The shift between
// them is where the pen stood after the text, whatever the context reports
// as the text's extent. Used by both builds, so that their figures come
// from one method.
#pragma once

#include <windows.h>

// Measures on bitmaps compatible with `reference` (the page's device), as
// large as each line needs, from here to DrawnPenEnd.
void DrawnPenBegin(HDC reference);
void DrawnPenEnd(void);

// The pen's travel across the text `text` drawn at logical (x, y) in the
// state of `page` (its mapping mode, world transform, font, alignment down
// and character spacing), in device pixels; false when it cannot be read
// (a turned font, no ink for the marker, no bitmap).
BOOL DrawnPenAdvance(HDC page, int x, int y, const char *text, int length, int *advance);
