// The device-space drawing target shared by the drawing calls.
#include "draw.h"

namespace win32 {

cairo_t *BeginDevice(DeviceContext &dc) {
    if (!dc.target || cairo_status(dc.target) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_save(dc.target);
    cairo_set_matrix(dc.target, &dc.base);
    return dc.target;
}

void EndDevice(cairo_t *cr) {
    if (!cr) return;
    cairo_restore(cr);
    cairo_surface_flush(cairo_get_target(cr));  // the bits are read directly
}

void SetSourceColor(cairo_t *cr, COLORREF c) {
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

}  // namespace win32
