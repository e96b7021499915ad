// The arithmetic of the coordinate spaces: world -> page (world transform),
// page -> device (mapping mode, extents, origins). Pure functions on plain
// values, so that each rule can be checked on its own.
#pragma once
#include <windows.h>

#include "device.h"

namespace win32 {

// Row-vector affine map, as XFORM has it: x' = x*m11 + y*m21 + dx,
// y' = x*m12 + y*m22 + dy.
struct Affine {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
};

Affine FromXform(const XFORM &x);
XFORM ToXform(const Affine &a);
// The map that applies `first`, then `then`.
Affine Compose(const Affine &first, const Affine &then);
bool Invert(const Affine &a, Affine *inverse);
bool IsIdentity(const XFORM &x);
void Apply(const Affine &a, double x, double y, double *outX, double *outY);

// Nearest integer, halves away from zero, clamped to the LONG range.
LONG RoundToLong(double v);

bool IsValidMapMode(int mode);
// The extents a fixed mapping mode implies on a device. MM_TEXT: 1 x 1. The
// metric and English modes and twips: viewport (HORZRES, -VERTRES), window
// HORZSIZE x VERTSIZE (whole millimetres) in the mode's units, each rounded
// to an integer; a device without a size gets 1 for its extents.
void FixedModeExtents(int mode, const DeviceInfo &device, SIZE *window, SIZE *viewport);
// MM_ISOTROPIC: shrinks one viewport extent, keeping its sign, so that a
// logical unit spans the same physical distance on both axes.
void AdjustIsotropic(const DeviceInfo &device, const SIZE &window, SIZE *viewport);

struct PageMapping {
    int mapMode = MM_TEXT;
    SIZE windowExt{1, 1}, viewportExt{1, 1};
    POINT windowOrg{0, 0}, viewportOrg{0, 0};
};

Affine PageToDevice(const PageMapping &m);

}  // namespace win32
