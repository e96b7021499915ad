// Which way a line of text runs and its glyphs stand on the device: the
// escapement and orientation of the selected font, and in GM_ADVANCED the
// world and page transforms' turn (and reflection).
#pragma once
#include <windows.h>

#include "dc.h"

namespace win32 {

// A 2x2 map on device pixels, column vectors: (u, v) -> (xx u + xy v,
// yx u + yy v).
struct Frame {
    double xx = 1, xy = 0, yx = 0, yy = 1;
    void Map(double u, double v, double *x, double *y) const {
        *x = xx * u + xy * v;
        *y = yx * u + yy * v;
    }
};

// The text laid out upright on the device (x along the baseline, y down,
// in the realised font's pixels), turned about its reference point: `run`
// places the line (its advances, its alignment, its background box and
// bars), `glyph` turns each character's outline. Both are the identity for
// upright text.
struct TextTurn {
    Frame run, glyph;
    bool upright = true;
    double degrees = 0;  // the baseline's angle on the device, counter-clockwise
};

// `toDevice` is the context's world-to-device map, as the caller has it.
TextTurn TurnOf(const DeviceContext &dc, const LOGFONTA &font, const Affine &toDevice);

// GM_ADVANCED with the characters a quarter turn from the baseline: the
// one case whose extent has its two sides swapped.
bool QuarterTurned(const DeviceContext &dc, const LOGFONTA &font);

}  // namespace win32
