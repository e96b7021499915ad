#include "decipoint.h"

#include <string.h>

HFONT CreateDeciPointFont(HDC dc, const char *faceName, LONG height, LONG width, DWORD attributes,
                          BOOL useLogicalResolution) {
    SaveDC(dc);
    // A pure scale: no world transform, no origins; mapping mode and extents stay.
    SetGraphicsMode(dc, GM_ADVANCED);
    ModifyWorldTransform(dc, NULL, MWT_IDENTITY);
    SetViewportOrgEx(dc, 0, 0, NULL);
    SetWindowOrgEx(dc, 0, 0, NULL);

    FontResolution resolution;
    if (useLogicalResolution) {
        int logPixelsX = GetDeviceCaps(dc, LOGPIXELSX);
        int logPixelsY = GetDeviceCaps(dc, LOGPIXELSY);
        resolution = LogicalFontResolution(logPixelsX, logPixelsY);
    } else {
        int horzRes = GetDeviceCaps(dc, HORZRES);
        int horzSize = GetDeviceCaps(dc, HORZSIZE);
        int vertRes = GetDeviceCaps(dc, VERTRES);
        int vertSize = GetDeviceCaps(dc, VERTSIZE);
        resolution = PhysicalFontResolution(horzRes, horzSize, vertRes, vertSize);
    }

    // Tenths of a device pixel, then tenths of a logical unit, so that one
    // decimal survives the integer conversion.
    POINT size = DeviceSizePoint(width, height, resolution);
    DPtoLP(dc, &size, 1);

    LOGFONTA record;
    memset(&record, 0, sizeof record);
    record.lfHeight = FontHeightFromLogical(size.y);
    record.lfWidth = 0;
    record.lfEscapement = 0;
    record.lfOrientation = 0;
    record.lfWeight = (attributes & FONT_ATTR_BOLD) ? FW_BOLD : FW_DONTCARE;
    record.lfItalic = (attributes & FONT_ATTR_ITALIC) ? 1 : 0;
    record.lfUnderline = (attributes & FONT_ATTR_UNDERLINE) ? 1 : 0;
    record.lfStrikeOut = (attributes & FONT_ATTR_STRIKEOUT) ? 1 : 0;
    record.lfCharSet = ANSI_CHARSET;
    record.lfOutPrecision = OUT_DEFAULT_PRECIS;
    record.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    record.lfQuality = DEFAULT_QUALITY;
    record.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    // The field holds 31 characters and the terminator; a longer name is cut.
    if (faceName) strncpy(record.lfFaceName, faceName, LF_FACESIZE - 1);
    record.lfFaceName[LF_FACESIZE - 1] = '\0';

    HFONT font = CreateFontIndirectA(&record);

    if (width != 0) {
        // The natural average width at this height decides the width asked for.
        HFONT previous = (HFONT)SelectObject(dc, font);
        TEXTMETRICA metrics;
        memset(&metrics, 0, sizeof metrics);
        GetTextMetricsA(dc, &metrics);
        DeleteObject(SelectObject(dc, previous));
        record.lfWidth = FontWidthFromLogical(size.x, size.y, metrics.tmAveCharWidth);
        font = CreateFontIndirectA(&record);
    }

    RestoreDC(dc, -1);
    return font;
}
