#include "world_scale.h"

#include <string.h>

#include "decipoint.h"
#include "page_face.h"

namespace {

const LONG kSize = 120;  // tenths of a point
const int kFirstScale = 1;
const int kLastScale = 6;

}  // namespace

void PaintTransformPage(HDC dc) {
    char buffer[64];
    TEXTMETRICA metrics;
    memset(&metrics, 0, sizeof metrics);

    SetBkMode(dc, TRANSPARENT);
    // World transforms are accepted only in the advanced mode.
    SetGraphicsMode(dc, GM_ADVANCED);
    int y = 0;
    for (int k = kFirstScale; k <= kLastScale; ++k) {
        XFORM scale;
        scale.eM11 = (FLOAT)k;
        scale.eM12 = 0;
        scale.eM21 = 0;
        scale.eM22 = (FLOAT)k;
        scale.eDx = 0;
        scale.eDy = 0;
        SetWorldTransform(dc, &scale);
        // Sized with the transform set aside, so 12 points in page units.
        HFONT font = CreateDeciPointFont(dc, PageFaceName(), kSize, 0, 0, TRUE);
        SelectObject(dc, font);
        GetTextMetricsA(dc, &metrics);
        int h = metrics.tmHeight - metrics.tmInternalLeading;
        wsprintfA(buffer, "%d pts x %d, %d units high", (int)(kSize / 10), k, h);
        TextOutA(dc, 0, y, buffer, (int)strlen(buffer));
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
        // Half the world height: the next line is drawn one scale larger,
        // so it starts where this one's scaled em ends.
        y += h / 2;
    }
}
