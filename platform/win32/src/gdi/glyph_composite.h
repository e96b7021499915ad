// A line of cached glyphs drawn straight onto a bitmap's pixels, each glyph
// through its own coverage, with no mask built for the line.
#pragma once
#include <windows.h>

#include "bitmap_fill.h"
#include "glyph_cache.h"

namespace win32 {

struct BitmapObject;

// The pixels the glyphs of `text` cover with the pen starting at (x, y) on
// the baseline (device pixels; each glyph lands on the nearest whole pixel); empty (left == right) when they
// cover none.
DeviceBox GlyphInkBox(FontGlyphs &glyphs, const char *text, int length, double x, double y);

// Draws the glyphs in `color`, source over, as the rasteriser's own
// compositing does for a glyph alone: where two glyphs of the line overlap,
// the second is drawn over the first instead of their coverage being added.
void CompositeGlyphs(BitmapObject &bitmap, FontGlyphs &glyphs, const char *text, int length, double x,
                     double y, COLORREF color);

}  // namespace win32
