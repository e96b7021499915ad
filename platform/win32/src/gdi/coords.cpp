// Mapping modes, window and viewport, world transform and the conversions
// between logical and device points.
#include <cmath>

#include "dc.h"

using namespace win32;

namespace {

// Only in these two modes can a caller choose the extents; both extent setters test it and leave
// the values alone otherwise.
bool Extentful(int mode) { return mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC; }

// Runs f on the context behind the handle and turns its bool into a BOOL. The shared pointer keeps
// the context alive while f runs. An unknown handle returns FALSE without calling f, so output
// parameters stay untouched.
template <class F>
BOOL WithDc(HDC handle, F f) {
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    return f(*dc) ? TRUE : FALSE;
}

bool Finite(const XFORM &x) {
    return std::isfinite(x.eM11) && std::isfinite(x.eM12) && std::isfinite(x.eM21) && std::isfinite(x.eM22) &&
           std::isfinite(x.eDx) && std::isfinite(x.eDy);
}

// Invert's result is thrown away; only its success matters. A world transform has to be reversible
// for DPtoLP to work, and a matrix that flattens the plane, such as one with eM11 and eM12 both 0,
// is not. Finite runs first so that NaN and infinity never reach Invert.
bool Invertible(const XFORM &x) {
    Affine unused;
    return Finite(x) && Invert(FromXform(x), &unused);
}

}  // namespace

// Returns the previous mode, or 0 for a bad handle or mode. Window and viewport origins survive
// the change.
int WINAPI SetMapMode(HDC handle, int mode) {
    auto dc = FindDc(handle);
    if (!dc || !IsValidMapMode(mode)) return 0;
    PageMapping &m = dc->state.mapping;
    int old = m.mapMode;
    // The fixed modes bring their own extents; the isotropic mode starts from
    // the metric ones; the anisotropic mode keeps whatever is in force.
    if (mode != MM_ANISOTROPIC) FixedModeExtents(mode, dc->info, &m.windowExt, &m.viewportExt);
    // Has to follow the extents loaded above, since it fits the viewport to them.
    if (mode == MM_ISOTROPIC) AdjustIsotropic(dc->info, m.windowExt, &m.viewportExt);
    m.mapMode = mode;
    return old;
}

int WINAPI GetMapMode(HDC handle) {
    auto dc = FindDc(handle);
    return dc ? dc->state.mapping.mapMode : 0;
}

// The old extent is reported before any check, so `previous` is filled even when the call is
// ignored or fails on a zero extent.
BOOL WINAPI SetWindowExtEx(HDC handle, int x, int y, LPSIZE previous) {
    return WithDc(handle, [&](DeviceContext &dc) {
        PageMapping &m = dc.state.mapping;
        if (previous) *previous = m.windowExt;
        if (!Extentful(m.mapMode)) return true;  // ignored in the fixed modes
        if (x == 0 || y == 0) return false;
        m.windowExt = SIZE{x, y};
        // The window extent stays as given; the viewport extent gives way to keep both axes at one
        // scale.
        if (m.mapMode == MM_ISOTROPIC) AdjustIsotropic(dc.info, m.windowExt, &m.viewportExt);
        return true;
    });
}

BOOL WINAPI SetViewportExtEx(HDC handle, int x, int y, LPSIZE previous) {
    return WithDc(handle, [&](DeviceContext &dc) {
        PageMapping &m = dc.state.mapping;
        if (previous) *previous = m.viewportExt;
        if (!Extentful(m.mapMode)) return true;
        if (x == 0 || y == 0) return false;
        m.viewportExt = SIZE{x, y};
        // The requested viewport may be altered here, so GetViewportExtEx can report something
        // other than x and y.
        if (m.mapMode == MM_ISOTROPIC) AdjustIsotropic(dc.info, m.windowExt, &m.viewportExt);
        return true;
    });
}

BOOL WINAPI GetWindowExtEx(HDC handle, LPSIZE size) {
    return WithDc(handle, [&](DeviceContext &dc) {
        if (!size) return false;
        *size = dc.state.mapping.windowExt;
        return true;
    });
}

BOOL WINAPI GetViewportExtEx(HDC handle, LPSIZE size) {
    return WithDc(handle, [&](DeviceContext &dc) {
        if (!size) return false;
        *size = dc.state.mapping.viewportExt;
        return true;
    });
}

// Origins are accepted in every mapping mode and with any value, unlike extents.
BOOL WINAPI SetWindowOrgEx(HDC handle, int x, int y, LPPOINT previous) {
    return WithDc(handle, [&](DeviceContext &dc) {
        if (previous) *previous = dc.state.mapping.windowOrg;
        dc.state.mapping.windowOrg = POINT{x, y};
        return true;
    });
}

BOOL WINAPI SetViewportOrgEx(HDC handle, int x, int y, LPPOINT previous) {
    return WithDc(handle, [&](DeviceContext &dc) {
        if (previous) *previous = dc.state.mapping.viewportOrg;
        dc.state.mapping.viewportOrg = POINT{x, y};
        return true;
    });
}

BOOL WINAPI GetWindowOrgEx(HDC handle, LPPOINT point) {
    return WithDc(handle, [&](DeviceContext &dc) {
        if (!point) return false;
        *point = dc.state.mapping.windowOrg;
        return true;
    });
}

BOOL WINAPI GetViewportOrgEx(HDC handle, LPPOINT point) {
    return WithDc(handle, [&](DeviceContext &dc) {
        if (!point) return false;
        *point = dc.state.mapping.viewportOrg;
        return true;
    });
}

int WINAPI SetGraphicsMode(HDC handle, int mode) {
    auto dc = FindDc(handle);
    if (!dc || (mode != GM_COMPATIBLE && mode != GM_ADVANCED)) return 0;
    // Back to the compatible mode only once the world transform is the identity.
    if (mode == GM_COMPATIBLE && !IsIdentity(dc->state.world)) return 0;
    int old = dc->state.graphicsMode;
    dc->state.graphicsMode = mode;
    return old;
}

int WINAPI GetGraphicsMode(HDC handle) {
    auto dc = FindDc(handle);
    return dc ? dc->state.graphicsMode : 0;
}

BOOL WINAPI SetWorldTransform(HDC handle, const XFORM *xform) {
    return WithDc(handle, [&](DeviceContext &dc) {
        // A failed call leaves the current transform in force, as the test comes before the
        // assignment.
        if (dc.state.graphicsMode != GM_ADVANCED || !xform || !Invertible(*xform)) return false;
        dc.state.world = *xform;
        return true;
    });
}

BOOL WINAPI GetWorldTransform(HDC handle, LPXFORM xform) {
    return WithDc(handle, [&](DeviceContext &dc) {
        if (!xform) return false;
        *xform = dc.state.world;
        return true;
    });
}

BOOL WINAPI ModifyWorldTransform(HDC handle, const XFORM *xform, DWORD mode) {
    return WithDc(handle, [&](DeviceContext &dc) {
        if (dc.state.graphicsMode != GM_ADVANCED) return false;
        XFORM next;
        switch (mode) {
        // The one mode that ignores `xform`, which may then be null.
        case MWT_IDENTITY: next = XFORM{1, 0, 0, 1, 0, 0}; break;
        case MWT_LEFTMULTIPLY:  // the given transform first, then the current one
            if (!xform) return false;
            // Order matters. Take a current shift by 10 and a given scaling by 2: here x = 3 goes
            // to 6, then 16; with MWT_RIGHTMULTIPLY it goes to 13, then 26.
            next = ToXform(Compose(FromXform(*xform), FromXform(dc.state.world)));
            break;
        case MWT_RIGHTMULTIPLY:
            if (!xform) return false;
            next = ToXform(Compose(FromXform(dc.state.world), FromXform(*xform)));
            break;
        default: return false;
        }
        // Checked on the product, not on the argument: XFORM holds floats, so even two usable
        // matrices can multiply to infinity or to something that cannot be inverted.
        if (!Invertible(next)) return false;
        dc.state.world = next;
        return true;
    });
}

// Converts in place. A count of 0 succeeds even with a null array. The matrix is built once, as it
// cannot change between the points.
BOOL WINAPI LPtoDP(HDC handle, LPPOINT points, int count) {
    return WithDc(handle, [&](DeviceContext &dc) {
        if (count < 0 || (count > 0 && !points)) return false;
        Affine a = WorldToDevice(dc);
        for (int i = 0; i < count; ++i) {
            double x, y;
            Apply(a, points[i].x, points[i].y, &x, &y);
            points[i] = POINT{RoundToLong(x), RoundToLong(y)};
        }
        return true;
    });
}

BOOL WINAPI DPtoLP(HDC handle, LPPOINT points, int count) {
    return WithDc(handle, [&](DeviceContext &dc) {
        if (count < 0 || (count > 0 && !points)) return false;
        Affine inverse;
        // Inverted before the first point is written, so a failure leaves the whole array as it
        // was.
        if (!Invert(WorldToDevice(dc), &inverse)) return false;
        for (int i = 0; i < count; ++i) {
            double x, y;
            Apply(inverse, points[i].x, points[i].y, &x, &y);
            // Rounding to whole units makes the round trip lossy: at a tenth of a pixel per unit,
            // logical 7 becomes device 1, which comes back as 10.
            points[i] = POINT{RoundToLong(x), RoundToLong(y)};
        }
        return true;
    });
}
