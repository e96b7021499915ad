// Current position, lines with the selected pen, and pattern fills.
#include <algorithm>
#include <cmath>

#include "draw.h"
#include "line_raster.h"

using namespace win32;

namespace {

// Wider pens are drawn this wide: wider than any device.
constexpr int kMaxPenWidth = 1 << 20;

struct SpanWriter final : SpanSink {
    SpanWriter(BitmapObject &b, uint32_t p) : bitmap(b), pixel(p) {}
    void Span(long y, long left, long right) override { WriteSpan(bitmap, y, left, right, pixel); }
    BitmapObject &bitmap;
    uint32_t pixel;
};

// The line on a vector target (a printer's page, PDF): the same stroke as
// the pixels, in cairo's path. What cairo sees is the part of the segment
// over the device, so that no coordinate leaves the range of its fixed
// point.
void StrokeLine(DeviceContext &dc, const LineSpec &line, COLORREF color) {
    StrokeGeometry g;
    if (!VectorStroke(line, &g)) return;
    double reach = std::ceil(g.width / 2) + 2;
    if (!ClipSegment(DeviceArea(dc), reach, &g.x0, &g.y0, &g.x1, &g.y1)) return;
    long r = static_cast<long>(reach);
    DeviceBox drawn{static_cast<long>(std::floor(std::min(g.x0, g.x1))) - r,
                    static_cast<long>(std::floor(std::min(g.y0, g.y1))) - r,
                    static_cast<long>(std::ceil(std::max(g.x0, g.x1))) + r,
                    static_cast<long>(std::ceil(std::max(g.y0, g.y1))) + r};
    cairo_t *cr = BeginDeviceWithin(dc, drawn);
    if (!cr) return;
    SetSourceColor(cr, color);
    cairo_set_line_width(cr, g.width);
    cairo_set_line_cap(cr, g.roundCaps ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_move_to(cr, g.x0, g.y0);
    cairo_line_to(cr, g.x1, g.y1);
    cairo_stroke(cr);
    EndDevice(cr);
}

}  // namespace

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
        int width = 1;
        if (pen->width > 0) {
            double w = std::round(pen->width * std::hypot(a.m11, a.m12));
            width = w < 1 ? 1 : w > kMaxPenWidth ? kMaxPenWidth : static_cast<int>(w);
        }
        LineSpec line{df.x, df.y, dt.x, dt.y, width};
        const cairo_matrix_t &base = dc->base;
        BitmapObject *bitmap = TargetBitmap(*dc);
        if (bitmap && base.xx == 1 && base.yy == 1 && base.xy == 0 && base.yx == 0 && base.x0 == 0 &&
            base.y0 == 0) {
            // Straight into the pixels, as GDI rasterises it.
            DeviceBox bounds = Intersect(LineBounds(line), DeviceBox{0, 0, bitmap->width, bitmap->height});
            if (bounds.left < bounds.right) {
                NoteDrawn(*bitmap, bounds);
                cairo_surface_flush(bitmap->surface);
                SpanWriter writer(*bitmap, BitmapPixel(*bitmap, pen->color));
                ForEachClipBox(*dc, *bitmap, [&](const DeviceBox &clip) {
                    RasterizeLine(line, Intersect(clip, bounds), writer);
                });
                cairo_surface_mark_dirty(bitmap->surface);
            }
        } else {
            StrokeLine(*dc, line, pen->color);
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
        uint32_t pixel = BitmapPixel(*bitmap, color);
        // A brush of another colour than black or white is dithered on one bit a pixel.
        bool dither = rop == PATCOPY && bitmap->bitsPixel == 1 && (color & 0xffffff) != 0 &&
                      (color & 0xffffff) != 0xffffff;
        ForEachClipBox(*dc, *bitmap, [&](const DeviceBox &clip) {
            if (dither)
                FillDithered(*bitmap, Intersect(box, clip), color);
            else
                FillBitmap(*bitmap, Intersect(box, clip), pixel);
        });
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
