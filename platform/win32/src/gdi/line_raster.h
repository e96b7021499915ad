// The device pixels a line covers, as GDI inks them on a raster device.
#pragma once
#include <cstdint>

#include "bitmap_fill.h"

namespace win32 {

// A line from (x0, y0) to (x1, y1) in device pixels, drawn with a pen
// `width` device pixels wide (1 or more).
struct LineSpec {
    int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int width = 1;
};

// Receives the covered pixels a row at a time: row y, columns [left, right).
struct SpanSink {
    virtual void Span(long y, long left, long right) = 0;

protected:
    ~SpanSink() = default;
};

// Calls sink.Span for every covered pixel inside `clip`, each pixel once.
// A one-pixel line is stepped along its longer axis from the first point up
// to, not including, the last; where the other coordinate lies halfway
// between two pixels it takes the smaller. A wider pen covers the pixels
// whose centres lie within half its width of the segment, and round caps
// at both ends; the line's centre runs through pixel centres for an odd
// width and along pixel edges for an even one, so that it covers exactly
// `width` rows (or columns) across.
void RasterizeLine(const LineSpec &line, const DeviceBox &clip, SpanSink &sink);

// The box that holds every pixel RasterizeLine may cover.
DeviceBox LineBounds(const LineSpec &line);

// The same line for a vector target, in device space where pixel (i, j)
// spans [i, i + 1) x [j, j + 1): a stroke of `width` from (x0, y0) to
// (x1, y1), with round caps or butt ones. A one-pixel line's stroke runs
// half a step early at both ends, so that it covers its first pixel and
// stops before its last. False where nothing is drawn.
struct StrokeGeometry {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double width = 1;
    bool roundCaps = false;
};
bool VectorStroke(const LineSpec &line, StrokeGeometry *stroke);

}  // namespace win32
