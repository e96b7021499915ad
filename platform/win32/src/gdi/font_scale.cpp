#include "font_scale.h"

#include <cmath>

namespace win32 {

FontScale ScaleOfFont(const FontScaleRequest &r) {
    const Affine &m = r.worldToDevice;
    double sx = std::hypot(m.m11, m.m12), sy = std::hypot(m.m21, m.m22);
    if (!(sx > 0) || !std::isfinite(sx)) sx = 1;
    if (!(sy > 0) || !std::isfinite(sy)) sy = 1;
    double aspect = r.logPixelsX > 0 && r.logPixelsY > 0 ? double(r.logPixelsX) / r.logPixelsY : 1;

    FontScale s;
    s.logicalX = sx;
    s.logicalY = sy;
    s.width = sx;
    s.height = sy;
    if (r.deviceSized) {
        s.width = r.logPixelsX > 0 ? r.logPixelsX / 96.0 : 1;
        s.height = r.logPixelsY > 0 ? r.logPixelsY / 96.0 : 1;
        s.across = s.width / s.height;
    } else if (r.graphicsMode == GM_ADVANCED) {
        s.across = sx / sy;
        if (r.mapMode == MM_TEXT) s.across *= aspect;
    } else {
        s.across = aspect;
    }
    return s;
}

}  // namespace win32
