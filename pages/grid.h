/* The baseline grid page: ten lines of one 36-point font, spaced by the
   height the context reports for it, under ten rules 36 points apart. */
#pragma once

#include <windows.h>

void PaintGridPage(HDC dc, int areaHeight);
