// The device-space drawing target shared by the drawing calls.
#include "draw.h"

#include <algorithm>
#include <vector>

namespace win32 {

BitmapObject *TargetBitmap(DeviceContext &dc) {
    if (dc.surface) return dc.target ? dc.surface.get() : nullptr;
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
    if (IsMonochromeSurface(cairo_get_target(dc.target)))
        cairo_set_antialias(dc.target, CAIRO_ANTIALIAS_NONE);
    return dc.target;
}

void EndDevice(cairo_t *cr) {
    if (!cr) return;
    cairo_restore(cr);
    cairo_surface_flush(cairo_get_target(cr));  // the bits are read directly
}

DeviceBox DeviceArea(DeviceContext &dc) {
    if (BitmapObject *b = TargetBitmap(dc)) return DeviceBox{0, 0, b->width, b->height};
    return DeviceBox{0, 0, dc.info.width, dc.info.height};
}

bool ClipSegment(const DeviceBox &area, double margin, double *x0, double *y0, double *x1, double *y1) {
    // Liang-Barsky: the part of x0 + t dx, y0 + t dy, t in [0, 1], inside
    // each of the four edges.
    double dx = *x1 - *x0, dy = *y1 - *y0;
    double lo = 0, hi = 1;
    auto edge = [&](double p, double q) {
        if (p == 0) return q >= 0;  // parallel: inside or not at all
        double t = q / p;
        if (p < 0) {
            if (t > hi) return false;
            lo = std::max(lo, t);
        } else {
            if (t < lo) return false;
            hi = std::min(hi, t);
        }
        return true;
    };
    double left = area.left - margin, right = area.right + margin;
    double top = area.top - margin, bottom = area.bottom + margin;
    if (!(edge(-dx, *x0 - left) && edge(dx, right - *x0) && edge(-dy, *y0 - top) && edge(dy, bottom - *y0)))
        return false;
    double sx = *x0, sy = *y0;
    if (hi < 1) {
        *x1 = sx + hi * dx;
        *y1 = sy + hi * dy;
    }
    if (lo > 0) {
        *x0 = sx + lo * dx;
        *y0 = sy + lo * dy;
    }
    return true;
}

void DeviceRectangle(DeviceContext &dc, cairo_t *cr, double x, double y, double width, double height) {
    DeviceBox area = DeviceArea(dc);
    double l = std::max(x, area.left - 1.0), r = std::min(x + width, area.right + 1.0);
    double t = std::max(y, area.top - 1.0), b = std::min(y + height, area.bottom + 1.0);
    if (l < r && t < b) cairo_rectangle(cr, l, t, r - l, b - t);
}

void DevicePolygon(DeviceContext &dc, cairo_t *cr, const double (*points)[2], int count) {
    DeviceBox area = DeviceArea(dc);
    struct Point {
        double x, y;
    };
    std::vector<Point> in, out;
    for (int i = 0; i < count; ++i) in.push_back(Point{points[i][0], points[i][1]});
    // Cut by each side of the area in turn (Sutherland-Hodgman); `inside`
    // is the signed distance in front of the side.
    auto cut = [&](auto inside, auto meet) {
        out.clear();
        for (size_t i = 0; i < in.size(); ++i) {
            const Point &a = in[i], &b = in[(i + 1) % in.size()];
            double da = inside(a), db = inside(b);
            if (da >= 0) out.push_back(a);
            if ((da >= 0) != (db >= 0)) out.push_back(meet(a, b, da / (da - db)));
        }
        in.swap(out);
    };
    auto along = [](const Point &a, const Point &b, double t) {
        return Point{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    };
    double l = area.left - 1.0, r = area.right + 1.0, t = area.top - 1.0, b = area.bottom + 1.0;
    cut([&](const Point &p) { return p.x - l; }, along);
    cut([&](const Point &p) { return r - p.x; }, along);
    cut([&](const Point &p) { return p.y - t; }, along);
    cut([&](const Point &p) { return b - p.y; }, along);
    if (in.size() < 3) return;
    cairo_move_to(cr, in[0].x, in[0].y);
    for (size_t i = 1; i < in.size(); ++i) cairo_line_to(cr, in[i].x, in[i].y);
    cairo_close_path(cr);
}

void SetSourceColor(cairo_t *cr, COLORREF c) {
    if (IsMonochromeSurface(cairo_get_target(cr))) c = MonochromeColor(c);
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

}  // namespace win32
