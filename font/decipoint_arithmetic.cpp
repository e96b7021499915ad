// The arithmetic of CreateDeciPointFont: pure functions of numbers, with no
// device context, so that tools can compute what a page asks for without
// the platform.
#include <math.h>
#include <stdint.h>

#include "decipoint.h"

namespace {

const double kMillimetresPerInch = 25.4;
const float kPointsPerInch = 72.0f;
const double kTenths = 10.0;
const double kHalf = 0.5;

// Toward zero into 32 bits; out-of-range and NaN values are pinned rather
// than left to undefined behaviour.
LONG Truncate(double v) {
    if (v != v) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<LONG>(v);
}

float PhysicalAxis(int pixels, int millimetres) {
    if (millimetres <= 0) return 0.0f;  // no size, no physical resolution
    return static_cast<float>((pixels * kMillimetresPerInch) / millimetres);
}

}  // namespace

FontResolution LogicalFontResolution(int logPixelsX, int logPixelsY) {
    FontResolution r;
    r.x = static_cast<float>(logPixelsX);
    r.y = static_cast<float>(logPixelsY);
    return r;
}

FontResolution PhysicalFontResolution(int horzRes, int horzSize, int vertRes, int vertSize) {
    FontResolution r;
    r.x = PhysicalAxis(horzRes, horzSize);
    r.y = PhysicalAxis(vertRes, vertSize);
    return r;
}

POINT DeviceSizePoint(LONG width, LONG height, FontResolution resolution) {
    POINT p;
    p.x = Truncate((width * static_cast<double>(resolution.x)) / kPointsPerInch);
    p.y = Truncate((height * static_cast<double>(resolution.y)) / kPointsPerInch);
    return p;
}

LONG FontHeightFromLogical(LONG logicalY) {
    return -Truncate(fabs(static_cast<double>(logicalY)) / kTenths + kHalf);
}

LONG FontWidthFromLogical(LONG logicalX, LONG logicalY, LONG aveCharWidth) {
    if (logicalY == 0) return 0;
    double x = fabs(static_cast<double>(logicalX));
    double y = fabs(static_cast<double>(logicalY));
    return Truncate((x * aveCharWidth) / y + kHalf);
}
