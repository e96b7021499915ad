// Helpers shared by the drawing calls.
#pragma once
#include <windows.h>
#include <cairo.h>

#include "dc.h"
#include "trace.h"

namespace win32 {

// The context's cairo_t set up so that user units are device pixels, or null
// when the context draws nowhere. Pair with EndDevice. A drawing that may
// change any pixel takes the first; one that stays inside `drawn` (device
// pixels) the second, so that a memory context's bitmap knows what it holds.
cairo_t *BeginDevice(DeviceContext &dc);
cairo_t *BeginDeviceWithin(DeviceContext &dc, const DeviceBox &drawn);

// The bitmap the context draws into, or null: a memory context's selected
// bitmap, or the backing store a window's paint context draws on.
BitmapObject *TargetBitmap(DeviceContext &dc);
void EndDevice(cairo_t *cr);

// Calls f(box) for each box of the target bitmap that drawing may change
// (device pixels): a paint context's clip, or the whole bitmap.
template <class F>
void ForEachClipBox(const DeviceContext &dc, const BitmapObject &bitmap, F f) {
    if (dc.surface) {
        for (const DeviceBox &box : dc.clip) f(box);
    } else {
        f(DeviceBox{0, 0, bitmap.width, bitmap.height});
    }
}

// The device's pixels: the target bitmap's, else the device's resolution.
DeviceBox DeviceArea(DeviceContext &dc);

// Cuts the segment (x0, y0)-(x1, y1) to `area` grown by `margin` on every
// side, in double, so that what reaches cairo stays inside the range its
// fixed point holds; false when no part of it is inside.
bool ClipSegment(const DeviceBox &area, double margin, double *x0, double *y0, double *x1, double *y1);

// Adds the rectangle to cr's path, cut to the device's area and a pixel
// round it (nothing when it lies wholly outside).
void DeviceRectangle(DeviceContext &dc, cairo_t *cr, double x, double y, double width, double height);

// Adds the convex polygon (device pixels) to cr's path, cut to the device's
// area and a pixel round it.
void DevicePolygon(DeviceContext &dc, cairo_t *cr, const double (*points)[2], int count);

void SetSourceColor(cairo_t *cr, COLORREF color);

}  // namespace win32
