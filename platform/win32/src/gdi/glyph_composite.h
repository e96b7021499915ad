// A line of cached glyphs drawn straight onto a bitmap's pixels, each glyph
// through its own coverage, with no mask built for the line.
#pragma once
#include <windows.h>

#include <cstdint>

#include "bitmap_fill.h"
#include "glyph_cache.h"

namespace win32 {

struct BitmapObject;

// Draws the glyphs of `text` in `color` with the pen starting at (x, y) on
// the baseline (device pixels; each glyph lands on the nearest whole pixel),
// source over, as the rasteriser's own compositing does for a glyph alone,
// changing no pixel outside `clip`: where two glyphs of the line overlap, the
// second is drawn over the first instead of their coverage being added.
// Records on the bitmap the pixels it changed, a box a word.
void CompositeGlyphs(BitmapObject &bitmap, FontGlyphs &glyphs, const char *text, int length, double x,
                     double y, COLORREF color, const DeviceBox &clip);

// Sees every line CompositeGlyphs is given, before it draws it (for the
// compositing benchmark, which draws the same lines again); null: none.
using CompositeObserver = void (*)(FontGlyphs &glyphs, const char *text, int length, double x, double y,
                                   COLORREF color, const DeviceBox &clip);
void SetCompositeObserver(CompositeObserver observer);

// One run of pixels through its coverage: each channel becomes
// solid * m / 255 + dst * (255 - m) / 255, each product rounded to the
// nearest (the compositor's rounding), for the pixel's coverage m.
void CompositeSpan(uint32_t *dst, const uint8_t *cover, long count, uint32_t solid);

// The same through one form of the compositor, whichever this processor
// would choose (for tests of each); false when it cannot run that form.
enum class SpanForm { Scalar, Sse2, Avx2, Avx512 };
bool CompositeSpanAs(SpanForm form, uint32_t *dst, const uint8_t *cover, long count, uint32_t solid);

}  // namespace win32
