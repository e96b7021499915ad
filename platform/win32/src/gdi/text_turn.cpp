#include "text_turn.h"

#include <cmath>

namespace win32 {

namespace {

constexpr double kPi = 3.14159265358979323846;

Frame Times(const Frame &a, const Frame &b) {
    return Frame{a.xx * b.xx + a.xy * b.yx, a.xx * b.xy + a.xy * b.yy, a.yx * b.xx + a.yy * b.yx,
                 a.yx * b.xy + a.yy * b.yy};
}

// Counter-clockwise as seen, on a device whose y axis points down; by a
// whole number of quarter turns exactly.
Frame Rotation(LONG tenths) {
    long t = tenths % 3600;
    if (t < 0) t += 3600;
    double c, s;
    switch (t) {
    case 0: c = 1, s = 0; break;
    case 900: c = 0, s = 1; break;
    case 1800: c = -1, s = 0; break;
    case 2700: c = 0, s = -1; break;
    default: c = std::cos(t * kPi / 1800); s = std::sin(t * kPi / 1800);
    }
    return Frame{c, s, -s, c};
}

bool IsIdentity(const Frame &f) {
    const double e = 1e-12;
    return std::fabs(f.xx - 1) < e && std::fabs(f.yy - 1) < e && std::fabs(f.xy) < e && std::fabs(f.yx) < e;
}

}  // namespace

TextTurn TurnOf(const DeviceContext &dc, const LOGFONTA &font, const Affine &m) {
    // Upright, as nearly all text is: no arithmetic.
    bool advanced = dc.state.graphicsMode == GM_ADVANCED;
    if (font.lfEscapement % 3600 == 0 &&
        (!advanced || (font.lfOrientation % 3600 == 0 && m.m12 == 0 && m.m21 == 0 && m.m11 > 0 && m.m22 > 0)))
        return TextTurn{};
    // Turns are taken where a device pixel is as tall as wide, so that text
    // keeps its shape on a device of two resolutions.
    double aspect = dc.info.logPixelsX > 0 && dc.info.logPixelsY > 0
                        ? double(dc.info.logPixelsX) / dc.info.logPixelsY
                        : 1;
    Frame square{1 / aspect, 0, 0, 1}, back{aspect, 0, 0, 1};
    Frame run = Rotation(font.lfEscapement), glyph = run;
    if (advanced) {
        // The transform's own turn and reflection: its axes, each brought to
        // unit length (the realised font already has their lengths).
        double sx = std::hypot(m.m11, m.m12), sy = std::hypot(m.m21, m.m22);
        Frame turn;
        if (sx > 0 && sy > 0 && std::isfinite(sx) && std::isfinite(sy))
            turn = Times(Times(square, Frame{m.m11 / sx, m.m21 / sy, m.m12 / sx, m.m22 / sy}), back);
        run = Times(turn, run);
        glyph = Times(turn, Rotation(font.lfOrientation));
    }
    TextTurn t;
    t.run = Times(Times(back, run), square);
    t.glyph = Times(Times(back, glyph), square);
    t.upright = IsIdentity(t.run) && IsIdentity(t.glyph);
    if (!t.upright) {
        double degrees = std::atan2(-t.run.yx, t.run.xx) * 180 / kPi;
        t.degrees = degrees < 0 ? degrees + 360 : degrees;
    }
    return t;
}

bool QuarterTurned(const DeviceContext &dc, const LOGFONTA &font) {
    if (dc.state.graphicsMode != GM_ADVANCED) return false;
    long apart = (static_cast<long>(font.lfOrientation) - font.lfEscapement) % 1800;
    return apart == 900 || apart == -900;
}

}  // namespace win32
