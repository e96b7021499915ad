#include "width.h"

#include <string.h>

#include "decipoint.h"
#include "page_face.h"
#include "page_plans.h"

void PaintWidthPage(HDC dc) {
    const WidthPagePlan &plan = WidthPage_Plan;
    char buffer[64];
    TEXTMETRICA metrics;
    memset(&metrics, 0, sizeof metrics);

    SetBkMode(dc, TRANSPARENT);
    int y = 0;
    for (int i = 0; i < plan.widthCount; ++i) {
        LONG w = plan.widths[i];
        HFONT font = CreateDeciPointFont(dc, PageFaceName(), plan.height, w, 0, TRUE);
        SelectObject(dc, font);
        GetTextMetricsA(dc, &metrics);
        wsprintfA(buffer, plan.lineFormat, (int)(plan.height / 10), (int)(plan.height % 10), (int)(w / 10),
                  (int)(w % 10));
        TextOutA(dc, 0, y, buffer, (int)strlen(buffer));
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
        y += metrics.tmHeight - metrics.tmInternalLeading;
    }
}
