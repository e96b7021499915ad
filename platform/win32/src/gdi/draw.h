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

// The bitmap a memory context draws into, or null.
BitmapObject *TargetBitmap(DeviceContext &dc);
void EndDevice(cairo_t *cr);

void SetSourceColor(cairo_t *cr, COLORREF color);

}  // namespace win32
