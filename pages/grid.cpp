#include "grid.h"

#include <string.h>

#include "decipoint.h"
#include "page_face.h"
#include "page_plans.h"

void PaintGridPage(HDC dc, int areaHeight) {
    const GridPagePlan &plan = GridPage_Plan;
    char buffer[64];
    TEXTMETRICA metrics;
    memset(&metrics, 0, sizeof metrics);

    SetBkMode(dc, TRANSPARENT);
    // The extents count only in this mode, so it comes first.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, plan.unitsPerInch, plan.unitsPerInch, NULL);
    int logPixelsY = GetDeviceCaps(dc, LOGPIXELSY);
    int logPixelsX = GetDeviceCaps(dc, LOGPIXELSX);
    // y grows upward from the bottom edge.
    SetViewportExtEx(dc, logPixelsX, -logPixelsY, NULL);
    SetViewportOrgEx(dc, 0, areaHeight, NULL);
    SetTextAlign(dc, TA_BASELINE);

    HFONT font = CreateDeciPointFont(dc, PageFaceName(), plan.size, 0, 0, TRUE);
    SelectObject(dc, font);
    GetTextMetricsA(dc, &metrics);
    int h = metrics.tmHeight - metrics.tmInternalLeading;
    for (int i = 0; i < plan.lineCount; ++i) {
        wsprintfA(buffer, plan.lineFormat, i);
        TextOutA(dc, 0, h * i, buffer, (int)strlen(buffer));
    }
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);

    // Over the text, with whatever pen the context holds.
    for (int i = 0; i < plan.ruleCount; ++i) {
        MoveToEx(dc, 0, plan.ruleSpacing * i, NULL);
        LineTo(dc, plan.ruleLength, plan.ruleSpacing * i);
    }
}
