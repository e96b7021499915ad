#include "sweep.h"

#include <string.h>

#include "decipoint.h"
#include "page_face.h"

void PaintSweepPage(HDC dc, int areaHeight, const SweepPageSettings *settings) {
    // Room for the longest line any format of the page can make: fixed text
    // of under 40 characters and three 32-bit integers.
    char buffer[64];
    TEXTMETRICA metrics;
    memset(&metrics, 0, sizeof metrics);

    SetBkMode(dc, TRANSPARENT);
    if (settings->mapMode != 0) {
        SetMapMode(dc, settings->mapMode);
        SetViewportOrgEx(dc, 0, areaHeight, NULL);
        SetTextAlign(dc, TA_BOTTOM);
    }

    int y = 0;
    for (LONG size = SweepPage_Plan.firstSize; size <= SweepPage_Plan.lastSize; ++size) {
        HFONT font = CreateDeciPointFont(dc, PageFaceName(), size, 0, 0, settings->useLogicalResolution);
        SelectObject(dc, font);
        GetTextMetricsA(dc, &metrics);
        int h = metrics.tmHeight - metrics.tmInternalLeading;
        wsprintfA(buffer, settings->lineFormat, (int)(size / 10), (int)(size % 10), h);
        TextOutA(dc, 0, y, buffer, (int)strlen(buffer));
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
        y += h;
    }
}
