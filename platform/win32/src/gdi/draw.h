// Helpers shared by the drawing calls.
#pragma once
#include <windows.h>
#include <cairo.h>

#include "dc.h"
#include "trace.h"

namespace win32 {

// The context's cairo_t set up so that user units are device pixels, or null
// when the context draws nowhere. Pair with EndDevice.
cairo_t *BeginDevice(DeviceContext &dc);
void EndDevice(cairo_t *cr);

void SetSourceColor(cairo_t *cr, COLORREF color);

}  // namespace win32
