/* The point-size sweep page: a line a tenth of a point over the plan's
   sizes, each in a font of its own, each stating the height the context
   reports for it. */
#pragma once

#include <windows.h>

#include "page_plans.h"

void PaintSweepPage(HDC dc, int areaHeight, const SweepPageSettings *settings);
