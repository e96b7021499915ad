// A text's glyph cells magnified on the pixel grid, with the font's
// metrics drawn over them: for reading where a build put each pixel.
#pragma once

// Where a text stands in a picture and the realised font's metrics, all in
// device pixels (the renderer's trace gives them).
struct ZoomCell {
    int left = 0, baseline = 0;  // the run's left edge and baseline
    int ascent = 0, descent = 0, internalLeading = 0, advance = 0;
};

// Parses "left,baseline,ascent,descent,internal-leading,advance".
bool ParseZoomCell(const char *text, ZoomCell *cell);

// Writes the cell (with a margin of two pixels) of a picture of `width` x
// `height` 32-bit pixels, blue in the lowest byte, magnified `scale` times
// as a PNG: each pixel a square, the grid between them, and the lines of the
// ascent, the em's top (ascent less internal leading), the baseline, the
// descent, and the start and end of the advance, named in a margin. The
// part of the cell outside the picture is drawn grey. False when the
// magnified picture would be too large or cannot be written.
bool WriteZoom(const char *path, const unsigned char *bits, int width, int height, int stride,
               const ZoomCell &cell, int scale);
