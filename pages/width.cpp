/*
 * Draws one line per entry of the width table, each in a font that is created, measured and
 * deleted within its own pass.
 */
#include "width.h"

#include <string.h>

#include "decipoint.h"
#include "page_face.h"

namespace {

const LONG kHeight = 180;  // tenths of a point
// Tenths of a point; 0 is the natural width. The order is the page's.
const LONG kWidths[] = {0, 180, 90, 360};
const int kWidthCount = sizeof kWidths / sizeof kWidths[0];

}  // namespace

void PaintWidthPage(HDC dc) {
    char buffer[64];
    TEXTMETRICA metrics;
    memset(&metrics, 0, sizeof metrics);

    SetBkMode(dc, TRANSPARENT);
    int y = 0;
    for (int i = 0; i < kWidthCount; ++i) {
        LONG w = kWidths[i];
        HFONT font = CreateDeciPointFont(dc, PageFaceName(), kHeight, w, 0, TRUE);
        SelectObject(dc, font);
        GetTextMetricsA(dc, &metrics);
        // A width of 90 prints as 9.0, the natural width as 0.0.
        wsprintfA(buffer, "Font Height: %d.%d, Width: %d.%d", (int)(kHeight / 10), (int)(kHeight % 10),
                  (int)(w / 10), (int)(w % 10));
        TextOutA(dc, 0, y, buffer, (int)strlen(buffer));
        // The font must leave the context before it is deleted.
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
        // Uses the metrics read while this line's font was selected.
        y += metrics.tmHeight - metrics.tmInternalLeading;
    }
}
