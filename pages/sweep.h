/* The point-size sweep page: 21 lines from 12.0 to 14.0 points, each in a
   font of its own, each stating the height the context reports for it. */
#pragma once

#include <windows.h>

/* What tells the three programs' pages apart. */
typedef struct SweepPageSettings {
    /* 0: the context's own units, first line at the top edge. Otherwise the
       mapping mode to set, with logical (0, 0) at the bottom-left corner of
       the area and each line's cell standing on its y (lines run upward). */
    int mapMode;
    BOOL useLogicalResolution; /* passed to CreateDeciPointFont */
    const char *lineFormat;    /* three %d: points, tenths, reported height */
} SweepPageSettings;

void PaintSweepPage(HDC dc, int areaHeight, const SweepPageSettings *settings);
