/* The baseline grid page (GridPage_Plan): lines of one font, spaced by the
   height the context reports for it, under rules a fixed spacing apart. */
#pragma once

#include <windows.h>

void PaintGridPage(HDC dc, int areaHeight);
