#include "transform.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace win32 {

Affine FromXform(const XFORM &x) { return Affine{x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy}; }

XFORM ToXform(const Affine &a) {
    return XFORM{static_cast<FLOAT>(a.m11), static_cast<FLOAT>(a.m12), static_cast<FLOAT>(a.m21),
                 static_cast<FLOAT>(a.m22), static_cast<FLOAT>(a.dx),  static_cast<FLOAT>(a.dy)};
}

Affine Compose(const Affine &f, const Affine &t) {
    Affine r;
    r.m11 = f.m11 * t.m11 + f.m12 * t.m21;
    r.m12 = f.m11 * t.m12 + f.m12 * t.m22;
    r.m21 = f.m21 * t.m11 + f.m22 * t.m21;
    r.m22 = f.m21 * t.m12 + f.m22 * t.m22;
    r.dx = f.dx * t.m11 + f.dy * t.m21 + t.dx;
    r.dy = f.dx * t.m12 + f.dy * t.m22 + t.dy;
    return r;
}

bool Invert(const Affine &a, Affine *inv) {
    double det = a.m11 * a.m22 - a.m12 * a.m21;
    if (det == 0 || !std::isfinite(det)) return false;
    Affine r;
    r.m11 = a.m22 / det;
    r.m12 = -a.m12 / det;
    r.m21 = -a.m21 / det;
    r.m22 = a.m11 / det;
    r.dx = -(a.dx * r.m11 + a.dy * r.m21);
    r.dy = -(a.dx * r.m12 + a.dy * r.m22);
    *inv = r;
    return true;
}

bool IsIdentity(const XFORM &x) {
    return x.eM11 == 1 && x.eM12 == 0 && x.eM21 == 0 && x.eM22 == 1 && x.eDx == 0 && x.eDy == 0;
}

void Apply(const Affine &a, double x, double y, double *ox, double *oy) {
    *ox = x * a.m11 + y * a.m21 + a.dx;
    *oy = x * a.m12 + y * a.m22 + a.dy;
}

LONG RoundToLong(double v) {
    if (!(v == v)) return 0;
    double r = std::round(v);
    if (r >= static_cast<double>(INT32_MAX)) return INT32_MAX;
    if (r <= static_cast<double>(INT32_MIN)) return INT32_MIN;
    return static_cast<LONG>(r);
}

bool IsValidMapMode(int mode) { return mode >= MM_TEXT && mode <= MM_ANISOTROPIC; }

namespace {

// The device's size in the mode's units, factor/divisor units a millimetre,
// to the nearest whole unit (halves up); at least 1, so a device without a
// size keeps a usable scale.
LONG WholeUnits(int millimetres, long long factor, long long divisor) {
    if (millimetres <= 0) return 1;
    long long units = (2 * millimetres * factor + divisor) / (2 * divisor);
    return static_cast<LONG>(std::min<long long>(std::max(units, 1LL), INT_MAX));
}

}  // namespace

void FixedModeExtents(int mode, const DeviceInfo &d, SIZE *window, SIZE *viewport) {
    // The metric and English modes map the whole device, HORZRES x VERTRES
    // pixels with y upward, onto its whole millimetres in the mode's units,
    // rounded: two integer pairs, as GetWindowExtEx and GetViewportExtEx
    // report them and as every conversion uses them.
    long long factor, divisor;
    switch (mode) {
    case MM_LOMETRIC: factor = 10, divisor = 1; break;        // 0.1 mm
    case MM_HIMETRIC: factor = 100, divisor = 1; break;       // 0.01 mm
    case MM_LOENGLISH: factor = 1000, divisor = 254; break;   // 0.01 inch
    case MM_HIENGLISH: factor = 10000, divisor = 254; break;  // 0.001 inch
    case MM_TWIPS: factor = 14400, divisor = 254; break;      // 1/1440 inch
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC: FixedModeExtents(MM_LOMETRIC, d, window, viewport); return;
    default:
        *window = SIZE{1, 1};
        *viewport = SIZE{1, 1};
        return;
    }
    *window = SIZE{WholeUnits(d.sizeMmX, factor, divisor), WholeUnits(d.sizeMmY, factor, divisor)};
    *viewport = SIZE{d.width > 0 ? d.width : 1, d.height > 0 ? -d.height : -1};
}

void AdjustIsotropic(const DeviceInfo &d, const SIZE &window, SIZE *viewport) {
    if (window.cx == 0 || window.cy == 0 || viewport->cx == 0 || viewport->cy == 0) return;
    // Millimetres per device pixel on each axis (square pixels when unknown).
    double mmX = (d.width > 0 && d.sizeMmX > 0) ? double(d.sizeMmX) / d.width : 1.0;
    double mmY = (d.height > 0 && d.sizeMmY > 0) ? double(d.sizeMmY) / d.height : 1.0;
    double physX = std::fabs(double(viewport->cx) / window.cx) * mmX;  // mm per logical unit
    double physY = std::fabs(double(viewport->cy) / window.cy) * mmY;
    if (physX > physY) {
        double cx = physY / mmX * std::fabs(double(window.cx));
        LONG v = RoundToLong(cx);
        if (v == 0) v = 1;
        viewport->cx = viewport->cx < 0 ? -v : v;
    } else if (physY > physX) {
        double cy = physX / mmY * std::fabs(double(window.cy));
        LONG v = RoundToLong(cy);
        if (v == 0) v = 1;
        viewport->cy = viewport->cy < 0 ? -v : v;
    }
}

Affine PageToDevice(const PageMapping &m) {
    Affine a;
    double sx = double(m.viewportExt.cx) / m.windowExt.cx;
    double sy = double(m.viewportExt.cy) / m.windowExt.cy;
    a.m11 = sx;
    a.m22 = sy;
    a.dx = m.viewportOrg.x - m.windowOrg.x * sx;
    a.dy = m.viewportOrg.y - m.windowOrg.y * sy;
    return a;
}

}  // namespace win32
