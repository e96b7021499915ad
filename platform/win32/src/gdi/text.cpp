// Text metrics, face names, extents and TextOutA.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/bounded.h"
#include "core/cp1252.h"
#include "draw.h"
#include "font_face.h"
#include "font_realize.h"
#include "glyph_cache.h"
#include "glyph_composite.h"
#include "text_turn.h"

using namespace win32;

namespace {

// How far from the device origin a glyph drawn from its outline may stand,
// and (a quarter of it) how wide its em may be: its outline then stays
// inside the range of cairo's 24.8 fixed point.
constexpr double kOutlineRange = 4194304;

// The width of the text in device pixels: the sum of its glyphs' advances,
// as cairo places them.
double TextWidth(FontGlyphs &glyphs, const char *text, int length) {
    double width = 0;
    for (int i = 0; i < length; ++i) width += glyphs.Glyph(static_cast<unsigned char>(text[i])).advance;
    return width;
}

// The whole-pixel box around a rectangle in device pixels, clamped far
// outside any bitmap.
DeviceBox Around(double left, double top, double width, double height) {
    auto whole = [](double v) { return v > -1e9 ? (v < 1e9 ? v : 1e9) : -1e9; };
    return DeviceBox{static_cast<long>(std::floor(whole(left))), static_cast<long>(std::floor(whole(top))),
                     static_cast<long>(std::ceil(whole(left + width))),
                     static_cast<long>(std::ceil(whole(top + height)))};
}

// An underline or strikeout bar: its top from the baseline and its
// thickness, device pixels across the line.
struct Bar {
    double top, thickness;
};

// A line of text turned on the device: its glyphs and boxes drawn with
// cairo from the start of its baseline (`left`, `baseline`, whole pixels).
struct TurnedText {
    DeviceContext &dc;
    const RealizedFont &f;
    FontGlyphs &glyphs;
    const TextTurn &turn;
    double left, baseline, width;

    // The line's box from `top` to `top + height` across it (from the
    // baseline, down the upright glyphs), filled as GDI fills: whole pixels.
    void Box(cairo_t *cr, double top, double height) const {
        double corner[4][2];
        const double across[4][2] = {{0, top}, {width, top}, {width, top + height}, {0, top + height}};
        for (int i = 0; i < 4; ++i) {
            turn.run.Map(across[i][0], across[i][1], &corner[i][0], &corner[i][1]);
            corner[i][0] += left;
            corner[i][1] += baseline;
        }
        cairo_antialias_t before = cairo_get_antialias(cr);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        DevicePolygon(dc, cr, corner, 4);
        cairo_fill(cr);
        cairo_set_antialias(cr, before);
    }

    void Glyphs(cairo_t *cr, const char *text, int length, bool imaged) const {
        if (length <= 0) return;
        // Only the glyphs that may reach the device, whose outlines stay in
        // the range of cairo's fixed point.
        DeviceBox area = DeviceArea(dc);
        double reach = 4 * std::max<double>(f.ppem, f.xScale) + 64;
        std::vector<cairo_glyph_t> run;
        run.reserve(static_cast<size_t>(length));
        double pen = 0;
        for (int i = 0; i < length; ++i) {
            const CachedGlyph &g = glyphs.Glyph(static_cast<unsigned char>(text[i]));
            double x, y;
            turn.run.Map(pen, 0, &x, &y);
            x += left;
            y += baseline;
            bool nearby = x > area.left - reach && x < area.right + reach && y > area.top - reach &&
                          y < area.bottom + reach;
            if (nearby && (imaged || f.xScale < kOutlineRange / 4))
                run.push_back(cairo_glyph_t{g.index, x, y});
            pen += g.advance;
        }
        SetFont(cr, f);
        cairo_matrix_t m, by{turn.glyph.xx, turn.glyph.yx, turn.glyph.xy, turn.glyph.yy, 0, 0};
        cairo_get_font_matrix(cr, &m);
        cairo_matrix_multiply(&m, &m, &by);
        cairo_set_font_matrix(cr, &m);
        if (imaged) {
            cairo_show_glyphs(cr, run.data(), static_cast<int>(run.size()));
        } else {
            cairo_glyph_path(cr, run.data(), static_cast<int>(run.size()));
            cairo_fill(cr);
        }
    }
};

// A line of text measured: its advance and its bars, device pixels.
struct Measure {
    double width = 0;
    std::vector<Bar> bars;  // tops from the baseline
};

// A line of text placed: where it starts and its baseline lies, whole
// pixels on the device (the baseline too when turned).
struct Place {
    double left = 0, baseline = 0;
};

// The text's advance, and the underline and strikeout the font asks for,
// from the face's own measures.
Measure MeasureText(const RealizedFont &f, const LOGFONTA &request, FontGlyphs &glyphs, const char *text,
                    int length) {
    double width = length > 0 ? TextWidth(glyphs, text, length) : 0;
    const FontFace &face = *f.match->face;
    double perUnit = double(f.ppem) / face.unitsPerEm;
    std::vector<Bar> bars;
    auto bar = [&](double offset, double thickness) {
        bars.push_back({std::round(-offset * perUnit), std::max(1.0, std::round(thickness * perUnit))});
    };
    if (request.lfUnderline) bar(face.underlinePosition, face.underlineThickness);
    if (request.lfStrikeOut) bar(face.strikeoutPosition, face.strikeoutSize);
    return Measure{width, std::move(bars)};
}

// Where the line starts and its baseline lies, from the reference point
// (`dx`, `dy`, device pixels) and the alignment, taken in the upright text's
// pixels before any turn.
Place PlaceText(const RealizedFont &f, UINT textAlign, const TextTurn &turn, LONG dx, LONG dy, double width) {
    double lead = 0;
    switch (textAlign & (TA_CENTER | TA_RIGHT)) {
    case TA_CENTER: lead = -std::round(width / 2); break;
    case TA_RIGHT: lead = -width; break;
    default: break;
    }
    double drop = f.ascent;  // TA_TOP: y is the top of the cell
    switch (textAlign & TA_BASELINE) {
    case TA_BASELINE: drop = 0; break;
    case TA_BOTTOM: drop = -f.descent; break;
    default: break;
    }
    // The line starts on a whole pixel, rounded here once: its ink, its box
    // and cairo's glyphs all start from it. In double: a reference point at
    // the end of LONG's range stays there.
    Place p{std::floor(dx + lead + 0.5), double(dy) + drop};
    if (!turn.upright) {
        double ax, ay;
        turn.run.Map(lead, drop, &ax, &ay);
        p.left = std::floor(dx + ax + 0.5);
        p.baseline = std::floor(dy + ay + 0.5);
    }
    return p;
}

// Turned text goes through cairo on every target.
void DrawTurned(DeviceContext &dc, const RealizedFont &f, FontGlyphs &glyphs, const TextTurn &turn,
                const Measure &m, const Place &p, const char *text, int length) {
    const DcState &s = dc.state;
    bool opaque = s.bkMode == OPAQUE && m.width > 0;
    if (cairo_t *cr = BeginDevice(dc)) {
        TurnedText line{dc, f, glyphs, turn, p.left, p.baseline, m.width};
        if (opaque) {
            SetSourceColor(cr, s.bkColor);
            line.Box(cr, -f.ascent, f.ascent + f.descent);
        }
        SetSourceColor(cr, s.textColor);
        line.Glyphs(cr, text, length, KeepsImages(f));
        for (const Bar &b : m.bars) line.Box(cr, b.top, b.thickness);
        EndDevice(cr);
    }
}

// Upright text: glyphs go straight onto a bitmap. Fonts too large for
// glyph images are drawn from their outlines instead.
void DrawUpright(DeviceContext &dc, const RealizedFont &f, FontGlyphs &glyphs, const Measure &m,
                 const Place &p, const char *text, int length) {
    const DcState &s = dc.state;
    const double left = p.left, baseline = p.baseline, width = m.width;
    bool opaque = s.bkMode == OPAQUE && width > 0;
    BitmapObject *bitmap = TargetBitmap(dc);
    const cairo_matrix_t &base = dc.base;
    bool imaged = KeepsImages(f);
    bool direct = imaged && bitmap && base.xx == 1 && base.yy == 1 && base.xy == 0 && base.yx == 0 &&
                  base.x0 == 0 && base.y0 == 0 && std::fabs(left) < 1e9 && std::fabs(baseline) < 1e9;
    DeviceBox drawn{};
    if (s.bkMode == OPAQUE && width > 0)
        IncludeBox(&drawn, Around(left, baseline - f.ascent, width, f.ascent + f.descent));
    for (const Bar &b : m.bars) IncludeBox(&drawn, Around(left, baseline + b.top, width, b.thickness));
    // The glyphs composited directly record their own boxes.
    if (!direct) drawn = DeviceBox{-1000000000L, -1000000000L, 1000000000L, 1000000000L};

    auto composite = [&] {
        cairo_surface_flush(bitmap->surface);
        ForEachClipBox(dc, *bitmap, [&](const DeviceBox &clip) {
            CompositeGlyphs(*bitmap, glyphs, text, length, left, baseline, s.textColor, clip);
        });
        cairo_surface_mark_dirty(bitmap->surface);
    };
    if (direct && !opaque && m.bars.empty()) {
        // Nothing for cairo to draw: the glyphs alone, without its state.
        if (cairo_status(dc.target) == CAIRO_STATUS_SUCCESS) composite();
    } else if (cairo_t *cr = BeginDeviceWithin(dc, drawn)) {
        if (opaque) {
            SetSourceColor(cr, s.bkColor);
            DeviceRectangle(dc, cr, left, baseline - f.ascent, width, f.ascent + f.descent);
            cairo_fill(cr);
        }
        SetSourceColor(cr, s.textColor);
        if (direct) {
            composite();
        } else if (length > 0) {
            // Only the glyphs that may reach the device: the others' places
            // could leave the range of cairo's fixed point.
            DeviceBox area = DeviceArea(dc);
            double reach = 4 * std::max<double>(f.ppem, f.xScale) + 64;
            std::vector<cairo_glyph_t> run;
            run.reserve(static_cast<size_t>(length));
            double pen = left;
            bool rowInside = baseline > area.top - reach && baseline < area.bottom + reach;
            for (int i = 0; i < length && rowInside; ++i) {
                const CachedGlyph &g = glyphs.Glyph(static_cast<unsigned char>(text[i]));
                // Outlines become cairo's fixed-point path: only glyphs whose
                // origin lies well within its range (none farther can reach a
                // target, whose sides are at most 32768 pixels).
                bool nearby = pen > area.left - reach && pen < area.right + reach;
                if (nearby && (imaged || (f.xScale < kOutlineRange / 4 && std::fabs(pen) < kOutlineRange &&
                                          std::fabs(baseline) < kOutlineRange)))
                    run.push_back(cairo_glyph_t{g.index, pen, baseline});
                pen += g.advance;
            }
            SetFont(cr, f);
            if (imaged) {
                cairo_show_glyphs(cr, run.data(), static_cast<int>(run.size()));
            } else {
                cairo_glyph_path(cr, run.data(), static_cast<int>(run.size()));
                cairo_fill(cr);
            }
        }
        for (const Bar &b : m.bars) {
            DeviceRectangle(dc, cr, left, baseline + b.top, width, b.thickness);
            cairo_fill(cr);
        }
        EndDevice(cr);
    }
}

// With TA_UPDATECP the position moves by the text's advance, taken back to
// logical units on its own: past the text when it is left-aligned, back
// over it when right-aligned, not at all when centred. The reference
// point's own rounding to the device never moves it.
void AdvancePosition(DcState &s, POINT ref, const Affine &toDevice, const TextTurn &turn, double width) {
    UINT horizontal = s.textAlign & (TA_CENTER | TA_RIGHT);
    Affine toLogical;
    if (horizontal != TA_CENTER && Invert(toDevice, &toLogical)) {
        // Along the baseline, turned or not.
        double ax, ay;
        turn.run.Map(horizontal == TA_RIGHT ? -width : width, 0, &ax, &ay);
        s.position = POINT{RoundToLong(ref.x + ax * toLogical.m11 + ay * toLogical.m21),
                           RoundToLong(ref.y + ax * toLogical.m12 + ay * toLogical.m22)};
    }
}

// The line as the trace records it: where it was asked for and drawn, and
// the font's measures.
void TraceText(HDC handle, const RealizedFont &f, POINT ref, POINT device, const char *text, int length,
               const Measure &m, const Place &p, double degrees) {
    DrawEvent e;
    e.kind = DrawEvent::Text;
    e.from = e.to = ref;
    e.deviceFrom = e.deviceTo = device;
    e.text.assign(text ? text : "", static_cast<size_t>(length));
    e.face = FaceDescription(*f.match);
    if (f.match->face) e.faceFile = f.match->face->file;
    e.ppem = f.ppem;
    e.ppemX = f.ppemX;
    e.emAcross = f.xScale;
    e.advance = static_cast<int>(std::lround(m.width));
    e.ascent = f.ascent;
    e.descent = f.descent;
    e.internalLeading = f.ascent + f.descent - f.ppem;
    e.aveCharWidth = f.aveCharWidth;
    e.degrees = degrees;
    e.origin = POINT{static_cast<LONG>(std::lround(p.left)), static_cast<LONG>(std::lround(p.baseline))};
    EmitDrawEvent(handle, e);
}

bool Realized(HDC handle, DeviceContext **dc, RealizedFont *f) {
    *dc = FindDc(handle);
    return *dc && RealizeFont(**dc, f);
}

}  // namespace

BOOL WINAPI GetTextMetricsA(HDC handle, LPTEXTMETRICA tm) {
    DeviceContext *dc;
    RealizedFont f;
    if (!tm || !Realized(handle, &dc, &f)) return FALSE;
    auto *font = static_cast<const FontObject *>(dc->state.font.object.get());
    LogicalMetrics(f, font->logFont, dc->info.logPixelsX, dc->info.logPixelsY, tm);
    return TRUE;
}

int WINAPI GetTextFaceA(HDC handle, int size, LPSTR name) {
    DeviceContext *dc;
    RealizedFont f;
    if (!Realized(handle, &dc, &f)) return 0;
    const std::string &family = f.match->family;
    int length = static_cast<int>(family.size());
    if (!name) return length + 1;
    if (size <= 0) return 0;
    return static_cast<int>(core::CopyText(family, name, static_cast<size_t>(size)));
}

BOOL WINAPI GetTextExtentPoint32A(HDC handle, LPCSTR text, int length, LPSIZE size) {
    DeviceContext *dc;
    RealizedFont f;
    if (!size || length < 0 || (length > 0 && !text) || !Realized(handle, &dc, &f)) return FALSE;
    if (length == 0) {  // no text, no extent on either axis
        *size = SIZE{0, 0};
        return TRUE;
    }
    double width = length > 0 ? TextWidth(GlyphsFor(f), text, length) : 0;
    size->cx = RoundToLong(width / f.sx);
    size->cy = RoundToLong(f.ascent / f.sy) + RoundToLong(f.descent / f.sy);
    // The extent is the upright text's, whatever its turn, except where the
    // characters stand a quarter turn from the line they are written along.
    auto *font = static_cast<const FontObject *>(dc->state.font.object.get());
    if (QuarterTurned(*dc, font->logFont)) std::swap(size->cx, size->cy);
    return TRUE;
}

BOOL WINAPI TextOutA(HDC handle, int x, int y, LPCSTR text, int length) {
    DeviceContext *dc;
    RealizedFont f;
    if (length < 0 || (length > 0 && !text) || !Realized(handle, &dc, &f)) return FALSE;
    DcState &s = dc->state;
    bool updateCp = (s.textAlign & TA_UPDATECP) != 0;
    POINT ref = updateCp ? s.position : POINT{x, y};
    Affine toDevice = WorldToDevice(*dc);
    double rx, ry;
    Apply(toDevice, ref.x, ref.y, &rx, &ry);
    LONG dx = RoundToLong(rx), dy = RoundToLong(ry);
    auto *font = static_cast<const FontObject *>(s.font.object.get());
    TextTurn turn = TurnOf(*dc, font->logFont, toDevice);
    FontGlyphs &glyphs = GlyphsFor(f);

    Measure m = MeasureText(f, font->logFont, glyphs, text, length);
    Place p = PlaceText(f, s.textAlign, turn, dx, dy, m.width);
    if (turn.upright)
        DrawUpright(*dc, f, glyphs, m, p, text, length);
    else
        DrawTurned(*dc, f, glyphs, turn, m, p, text, length);
    if (updateCp) AdvancePosition(s, ref, toDevice, turn, m.width);

    if (TraceEnabled()) TraceText(handle, f, ref, POINT{dx, dy}, text, length, m, p, turn.degrees);
    return TRUE;
}
