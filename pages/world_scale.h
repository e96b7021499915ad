/* The scaled world transform page (WorldScalePage_Plan): one request
   drawn under each world scale, each line stating the height reported in
   world units. */
#pragma once

#include <windows.h>

void PaintTransformPage(HDC dc);
