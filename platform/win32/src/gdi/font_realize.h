// A matched font realised on a device at the context's current scale, and
// its metrics in the context's logical units.
#pragma once
#include <windows.h>

#include "font_match.h"

namespace win32 {

struct DeviceContext;

// The font as realised on a device at the context's current scale. Its em
// has a size on each axis: the vertical one is realised at a whole number of
// pixels, and the horizontal one (to a 64th of a pixel) is what the graphics
// mode's rule makes of it (font_scale.h).
struct RealizedFont {
    const FontMatch *match = nullptr;
    int ppem = 0;           // vertical pixels per em, device (a whole number)
    double ppemX = 0;       // horizontal pixels per em of the natural font, device
    double xScale = 0;      // horizontal size of the em as drawn (lfWidth applied), device pixels
    double sx = 1, sy = 1;  // device pixels per logical unit on each axis
    // Device pixels, rounded.
    int ascent = 0, descent = 0, externalLeading = 0, aveCharWidth = 0, maxCharWidth = 0;
};

// Realises the font selected into the context; false if it has none that
// can be realised.
bool RealizeFont(const DeviceContext &dc, RealizedFont *out);

// The largest em a font is realised at, in device pixels. A request for a
// larger one gets the font of one pixel per em instead, as the platform's
// does; below it the metrics follow the face's tables at any size.
constexpr int kMaxPixelsPerEm = 65535;

// Pixels per em for a request (lfHeight in logical units, sy device pixels per
// logical unit): a negative height is the em, a positive one the cell
// (ascent + descent, in font units per em `cellUnits`/`unitsPerEm`), 0 the
// default of 12 points at `defaultPpem`. The nearest whole number, at least
// 1; 0 for a request whose em rounds to more than kMaxPixelsPerEm.
int PixelsPerEm(LONG lfHeight, double sy, int cellUnits, int unitsPerEm, int defaultPpem);

// The metrics of a realised font in the context's logical units, each field
// converted from device units on its own.
void LogicalMetrics(const RealizedFont &font, const LOGFONTA &request, int logPixelsX, int logPixelsY,
                    TEXTMETRICA *tm);

}  // namespace win32
