// The device-space drawing target shared by the drawing calls.
#include "draw.h"

namespace win32 {

BitmapObject *TargetBitmap(DeviceContext &dc) {
    if (dc.info.kind != DeviceKind::Memory || !dc.target) return nullptr;
    return static_cast<BitmapObject *>(dc.state.bitmap.object.get());
}

cairo_t *BeginDevice(DeviceContext &dc) {
    if (BitmapObject *b = TargetBitmap(dc)) NoteDrawnAll(*b);
    return BeginDeviceWithin(dc, DeviceBox{});
}

cairo_t *BeginDeviceWithin(DeviceContext &dc, const DeviceBox &drawn) {
    if (!dc.target || cairo_status(dc.target) != CAIRO_STATUS_SUCCESS) return nullptr;
    if (BitmapObject *b = TargetBitmap(dc)) NoteDrawn(*b, drawn);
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
