// Text metrics, face names, extents and TextOutA.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "common/bounded.h"
#include "common/cp1252.h"
#include "draw.h"
#include "font_realize.h"

using namespace win32;

namespace {

// ANSI (Windows-1252) text to UTF-8 for cairo.
std::string AnsiToUtf8(const char *text, int length) {
    std::string out;
    out.reserve(static_cast<size_t>(length) + 8);
    for (int i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // A NUL inside the counted text draws as a blank cell.
        core::cp1252::AppendUtf8(out, c == 0 ? U' ' : core::cp1252::ToUnicode(c));
    }
    return out;
}

void SetFont(cairo_t *cr, const RealizedFont &f) {
    const FontFace &face = *f.match->face;
    cairo_font_face_t *cf = f.match->embolden && face.boldFace ? face.boldFace : face.cairoFace;
    cairo_set_font_face(cr, cf);
    cairo_matrix_t m;
    // Slanted by about 12 degrees when italic is only synthesised.
    cairo_matrix_init(&m, f.xScale, 0, f.match->oblique ? -0.21 * f.ppem : 0, f.ppem, 0, 0);
    cairo_set_font_matrix(cr, &m);
    static cairo_font_options_t *options = [] {
        cairo_font_options_t *o = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_ON);  // whole-pixel advances
        return o;
    }();
    cairo_set_font_options(cr, options);
}

// A context for measuring text where the device context itself may draw nowhere.
cairo_t *Scratch() {
    static cairo_t *cr = [] {
        cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
        cairo_t *c = cairo_create(s);
        cairo_surface_destroy(s);
        return c;
    }();
    return cr;
}

double TextWidth(const RealizedFont &f, const std::string &utf8) {
    cairo_t *cr = Scratch();
    SetFont(cr, f);
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8.c_str(), &e);
    return e.x_advance;
}

bool Realized(HDC handle, std::shared_ptr<DeviceContext> *dc, RealizedFont *f) {
    *dc = FindDc(handle);
    return *dc && RealizeFont(**dc, f);
}

}  // namespace

BOOL WINAPI GetTextMetricsA(HDC handle, LPTEXTMETRICA tm) {
    std::shared_ptr<DeviceContext> dc;
    RealizedFont f;
    if (!tm || !Realized(handle, &dc, &f)) return FALSE;
    auto font = std::static_pointer_cast<FontObject>(dc->state.font.object);
    LogicalMetrics(f, font->logFont, dc->info.logPixelsX, dc->info.logPixelsY, tm);
    return TRUE;
}

int WINAPI GetTextFaceA(HDC handle, int size, LPSTR name) {
    std::shared_ptr<DeviceContext> dc;
    RealizedFont f;
    if (!Realized(handle, &dc, &f)) return 0;
    const std::string &family = f.match->family;
    int length = static_cast<int>(family.size());
    if (!name) return length + 1;
    if (size <= 0) return 0;
    return static_cast<int>(core::CopyText(family, name, static_cast<size_t>(size)));
}

BOOL WINAPI GetTextExtentPoint32A(HDC handle, LPCSTR text, int length, LPSIZE size) {
    std::shared_ptr<DeviceContext> dc;
    RealizedFont f;
    if (!size || length < 0 || (length > 0 && !text) || !Realized(handle, &dc, &f)) return FALSE;
    double width = length > 0 ? TextWidth(f, AnsiToUtf8(text, length)) : 0;
    size->cx = RoundToLong(width / f.sx);
    size->cy = RoundToLong(f.ascent / f.sy) + RoundToLong(f.descent / f.sy);
    return TRUE;
}

BOOL WINAPI TextOutA(HDC handle, int x, int y, LPCSTR text, int length) {
    std::shared_ptr<DeviceContext> dc;
    RealizedFont f;
    if (length < 0 || (length > 0 && !text) || !Realized(handle, &dc, &f)) return FALSE;
    DcState &s = dc->state;
    bool updateCp = (s.textAlign & TA_UPDATECP) != 0;
    POINT ref = updateCp ? s.position : POINT{x, y};

    Affine toDevice = WorldToDevice(*dc);
    double rx, ry;
    Apply(toDevice, ref.x, ref.y, &rx, &ry);
    LONG dx = RoundToLong(rx), dy = RoundToLong(ry);

    std::string utf8 = AnsiToUtf8(text, length);
    double width = length > 0 ? TextWidth(f, utf8) : 0;
    double left = dx;
    switch (s.textAlign & (TA_CENTER | TA_RIGHT)) {
    case TA_CENTER: left = dx - std::round(width / 2); break;
    case TA_RIGHT: left = dx - width; break;
    default: break;
    }
    double baseline = dy + f.ascent;  // TA_TOP: y is the top of the cell
    switch (s.textAlign & TA_BASELINE) {
    case TA_BASELINE: baseline = dy; break;
    case TA_BOTTOM: baseline = dy - f.descent; break;
    default: break;
    }

    if (cairo_t *cr = BeginDevice(*dc)) {
        if (s.bkMode == OPAQUE && width > 0) {
            SetSourceColor(cr, s.bkColor);
            cairo_rectangle(cr, left, baseline - f.ascent, width, f.ascent + f.descent);
            cairo_fill(cr);
        }
        SetSourceColor(cr, s.textColor);
        SetFont(cr, f);
        cairo_move_to(cr, left, baseline);
        cairo_show_text(cr, utf8.c_str());
        auto font = std::static_pointer_cast<FontObject>(s.font.object);
        const FontFace &face = *f.match->face;
        double perUnit = double(f.ppem) / face.unitsPerEm;
        auto bar = [&](double offset, double thickness) {
            double t = std::max(1.0, std::round(thickness * perUnit));
            cairo_rectangle(cr, left, std::round(baseline - offset * perUnit), width, t);
            cairo_fill(cr);
        };
        if (font->logFont.lfUnderline) bar(face.underlinePosition, face.underlineThickness);
        if (font->logFont.lfStrikeOut) bar(face.strikeoutPosition, face.strikeoutSize);
        EndDevice(cr);
    }

    if (updateCp) {
        Affine toLogical;
        if (Invert(toDevice, &toLogical)) {
            double lx, ly;
            double endX = (s.textAlign & (TA_CENTER | TA_RIGHT)) == TA_RIGHT ? left : left + width;
            Apply(toLogical, endX, dy, &lx, &ly);
            s.position = POINT{RoundToLong(lx), RoundToLong(ly)};
        }
    }

    if (TraceEnabled()) {
        DrawEvent e;
        e.kind = DrawEvent::Text;
        e.from = e.to = ref;
        e.deviceFrom = e.deviceTo = POINT{dx, dy};
        e.text.assign(text ? text : "", static_cast<size_t>(length));
        e.face = FaceDescription(*f.match);
        e.ppem = f.ppem;
        e.advance = static_cast<int>(std::lround(width));
        EmitDrawEvent(handle, e);
    }
    return TRUE;
}
