/* Fonts sized in tenths of a point for any device context. */
#pragma once

#include <windows.h>

#define FONT_ATTR_BOLD      1
#define FONT_ATTR_ITALIC    2
#define FONT_ATTR_UNDERLINE 4
#define FONT_ATTR_STRIKEOUT 8

/* Pixels per inch on each axis, held in single precision. */
typedef struct FontResolution {
    float x;
    float y;
} FontResolution;

/* The device's logical resolution (LOGPIXELSX, LOGPIXELSY). */
FontResolution LogicalFontResolution(int logPixelsX, int logPixelsY);

/* The device's physical resolution from its size in pixels and millimetres.
   An axis without a size (0 mm or less) has resolution 0. */
FontResolution PhysicalFontResolution(int horzRes, int horzSize, int vertRes, int vertSize);

/* A width and a height in tenths of a point as tenths of a device pixel. */
POINT DeviceSizePoint(LONG width, LONG height, FontResolution resolution);

/* lfHeight from the converted height in tenths of a logical unit: the
   height rounded half up and negated, so that it asks for the em height. */
LONG FontHeightFromLogical(LONG logicalY);

/* lfWidth: the natural average character width scaled by width / height,
   both in tenths of a logical unit; 0 when the height is 0. */
LONG FontWidthFromLogical(LONG logicalX, LONG logicalY, LONG aveCharWidth);

/* A font `height` tenths of a point high (and, unless `width` is 0, of that
   width) for the context, through its mapping mode and extents. The
   context's state is as it was on return. The caller owns the font. */
HFONT CreateDeciPointFont(HDC dc, const char *faceName, LONG height, LONG width, DWORD attributes,
                          BOOL useLogicalResolution);
