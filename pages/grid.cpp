#include "grid.h"

#include <string.h>

#include "decipoint.h"
#include "page_face.h"

namespace {

const LONG kSize = 360;         // tenths of a point
const int kUnitsPerInch = 720;  // one unit is a tenth of a point
const int kLineCount = 10;
const int kRuleCount = 10;
const int kRuleSpacing = 360;
const int kRuleLength = 1440;

}  // namespace

void PaintGridPage(HDC dc, int areaHeight) {
    char buffer[64];
    TEXTMETRICA metrics;
    memset(&metrics, 0, sizeof metrics);

    SetBkMode(dc, TRANSPARENT);
    // The extents count only in this mode, so it comes first.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, kUnitsPerInch, kUnitsPerInch, NULL);
    int logPixelsY = GetDeviceCaps(dc, LOGPIXELSY);
    int logPixelsX = GetDeviceCaps(dc, LOGPIXELSX);
    // y grows upward from the bottom edge.
    SetViewportExtEx(dc, logPixelsX, -logPixelsY, NULL);
    SetViewportOrgEx(dc, 0, areaHeight, NULL);
    SetTextAlign(dc, TA_BASELINE);

    HFONT font = CreateDeciPointFont(dc, PageFaceName(), kSize, 0, 0, TRUE);
    SelectObject(dc, font);
    GetTextMetricsA(dc, &metrics);
    int h = metrics.tmHeight - metrics.tmInternalLeading;
    for (int i = 0; i < kLineCount; ++i) {
        wsprintfA(buffer, "Line %d", i);
        TextOutA(dc, 0, h * i, buffer, (int)strlen(buffer));
    }
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);

    // Over the text, with whatever pen the context holds.
    for (int i = 0; i < kRuleCount; ++i) {
        MoveToEx(dc, 0, kRuleSpacing * i, NULL);
        LineTo(dc, kRuleLength, kRuleSpacing * i);
    }
}
