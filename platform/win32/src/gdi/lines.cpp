// Current position, lines with the selected pen, and pattern fills.
#include <algorithm>
#include <cmath>

#include "draw.h"

using namespace win32;

BOOL WINAPI MoveToEx(HDC handle, int x, int y, LPPOINT previous) {
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    if (previous) *previous = dc->state.position;
    dc->state.position = POINT{x, y};
    return TRUE;
}

BOOL WINAPI GetCurrentPositionEx(HDC handle, LPPOINT point) {
    auto dc = FindDc(handle);
    if (!dc || !point) return FALSE;
    *point = dc->state.position;
    return TRUE;
}

BOOL WINAPI LineTo(HDC handle, int x, int y) {
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    DcState &s = dc->state;
    POINT from = s.position, to{x, y};
    Affine a = WorldToDevice(*dc);
    double fx, fy, tx, ty;
    Apply(a, from.x, from.y, &fx, &fy);
    Apply(a, to.x, to.y, &tx, &ty);
    POINT df{RoundToLong(fx), RoundToLong(fy)}, dt{RoundToLong(tx), RoundToLong(ty)};

    auto pen = std::static_pointer_cast<PenObject>(s.pen.object);
    if (pen && pen->style != PS_NULL) {
        double width = 1;
        if (pen->width > 0) width = std::max(1.0, std::round(pen->width * std::hypot(a.m11, a.m12)));
        // The stroke stays within half its width of the segment, and
        // antialiasing within a pixel more. What cairo sees is the part of
        // the segment over the device, so that no coordinate leaves the
        // range of its fixed point.
        long reach = static_cast<long>(std::ceil(width / 2)) + 2;
        double x0 = df.x + 0.5, y0 = df.y + 0.5, x1 = dt.x + 0.5, y1 = dt.y + 0.5;
        if (ClipSegment(DeviceArea(*dc), reach, &x0, &y0, &x1, &y1)) {
            DeviceBox drawn{static_cast<long>(std::floor(std::min(x0, x1))) - reach,
                            static_cast<long>(std::floor(std::min(y0, y1))) - reach,
                            static_cast<long>(std::ceil(std::max(x0, x1))) + reach,
                            static_cast<long>(std::ceil(std::max(y0, y1))) + reach};
            if (cairo_t *cr = BeginDeviceWithin(*dc, drawn)) {
                SetSourceColor(cr, pen->color);
                if (width == 1 && (df.x == dt.x || df.y == dt.y)) {
                    // A one-pixel line along an axis covers the pixels from the
                    // start up to, not including, the end point.
                    double l = std::min(df.x, dt.x), t = std::min(df.y, dt.y);
                    double w = std::abs(double(dt.x) - df.x), h = std::abs(double(dt.y) - df.y);
                    if (df.x == dt.x) {
                        if (dt.y < df.y) t += 1;
                        w = 1;
                    } else {
                        if (dt.x < df.x) l += 1;
                        h = 1;
                    }
                    DeviceRectangle(*dc, cr, l, t, w, h);
                    cairo_fill(cr);
                } else {
                    cairo_set_line_width(cr, width);
                    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
                    cairo_move_to(cr, x0, y0);
                    cairo_line_to(cr, x1, y1);
                    cairo_stroke(cr);
                }
                EndDevice(cr);
            }
        }
    }
    s.position = to;

    if (TraceEnabled()) {
        DrawEvent e;
        e.kind = DrawEvent::Line;
        e.from = from;
        e.to = to;
        e.deviceFrom = df;
        e.deviceTo = dt;
        EmitDrawEvent(handle, e);
    }
    return TRUE;
}

BOOL WINAPI PatBlt(HDC handle, int x, int y, int width, int height, DWORD rop) {
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    COLORREF color;
    switch (rop) {
    case WHITENESS: color = RGB(255, 255, 255); break;
    case BLACKNESS: color = RGB(0, 0, 0); break;
    case PATCOPY: {
        auto brush = std::static_pointer_cast<BrushObject>(dc->state.brush.object);
        if (!brush) return FALSE;
        if (brush->hollow) return TRUE;
        color = brush->color;
        break;
    }
    default: return FALSE;
    }
    Affine a = WorldToDevice(*dc);
    double x0, y0, x1, y1;
    Apply(a, x, y, &x0, &y0);
    Apply(a, static_cast<double>(x) + width, static_cast<double>(y) + height, &x1, &y1);
    double l = std::round(std::min(x0, x1)), r = std::round(std::max(x0, x1));
    double t = std::round(std::min(y0, y1)), b = std::round(std::max(y0, y1));
    if (BitmapObject *bitmap = TargetBitmap(*dc)) {
        // Straight into the pixels, inside the context's clip: the box is
        // whole pixels.
        auto whole = [](double v) { return v > -1e9 ? (v < 1e9 ? long(v) : long(1e9)) : long(-1e9); };
        DeviceBox box{whole(l), whole(t), whole(r), whole(b)};
        uint32_t pixel = SolidPixel(color);
        ForEachClipBox(*dc, *bitmap,
                       [&](const DeviceBox &clip) { FillBitmap(*bitmap, Intersect(box, clip), pixel); });
        return TRUE;
    }
    if (cairo_t *cr = BeginDevice(*dc)) {
        SetSourceColor(cr, color);
        DeviceRectangle(*dc, cr, l, t, r - l, b - t);
        cairo_fill(cr);
        EndDevice(cr);
    }
    return TRUE;
}
