#include "world_scale.h"

#include <string.h>

#include "decipoint.h"
#include "page_face.h"
#include "page_plans.h"

void PaintWorldScalePage(HDC dc) {
    const WorldScalePagePlan &plan = WorldScalePage_Plan;
    char buffer[64];
    TEXTMETRICA metrics;
    memset(&metrics, 0, sizeof metrics);

    SetBkMode(dc, TRANSPARENT);
    // World transforms are accepted only in the advanced mode.
    SetGraphicsMode(dc, GM_ADVANCED);
    int y = 0;
    for (int k = plan.firstScale; k <= plan.lastScale; ++k) {
        XFORM scale;
        scale.eM11 = (FLOAT)k;
        scale.eM12 = 0;
        scale.eM21 = 0;
        scale.eM22 = (FLOAT)k;
        scale.eDx = 0;
        scale.eDy = 0;
        SetWorldTransform(dc, &scale);
        // Sized with the transform set aside, so 12 points in page units.
        HFONT font = CreateDeciPointFont(dc, PageFaceName(), plan.size, 0, 0, TRUE);
        SelectObject(dc, font);
        GetTextMetricsA(dc, &metrics);
        int h = metrics.tmHeight - metrics.tmInternalLeading;
        wsprintfA(buffer, plan.lineFormat, (int)(plan.size / 10), k, h);
        TextOutA(dc, 0, y, buffer, (int)strlen(buffer));
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
        // Half the world height: the next line is drawn one scale larger,
        // so it starts where this one's scaled em ends.
        y += h / 2;
    }
}
