// A text's glyph cells magnified on the pixel grid, with the font's
// metrics drawn over them: for reading where a build put each pixel.
#pragma once
#include <cstdio>

// Where a text stands in a picture and the realised font's metrics, all in
// device pixels (the renderer's trace gives them).
struct ZoomCell {
    int left = 0, baseline = 0;  // the run's left edge and baseline
    int ascent = 0, descent = 0, internalLeading = 0, advance = 0;
    // The em's vertical and horizontal pixels, when known (0: not given).
    int ppem = 0;
    double ppemX = 0;
};

// Parses "left,baseline,ascent,descent,internal-leading,advance", optionally
// followed by ",ppem,ppem-x".
bool ParseZoomCell(const char *text, ZoomCell *cell);

// Whether the magnified cell stays within the largest picture made.
bool ZoomFits(const ZoomCell &cell, int scale);

// Writes the cell (with a margin of two pixels) of a picture of `width` x
// `height` 32-bit pixels, blue in the lowest byte, magnified `scale` times
// as a PNG: each pixel a square, the grid between them, and the lines of the
// ascent, the em's top (ascent less internal leading), the baseline, the
// descent, and the start and end of the advance, named in a margin; where
// the em is not as many pixels across as down, the margin gives both. The
// part of the cell outside the picture is drawn grey. Written to `file`
// (left open); false when the picture does not fit or a write failed.
bool WriteZoom(std::FILE *file, const unsigned char *bits, int width, int height, int stride,
               const ZoomCell &cell, int scale);
