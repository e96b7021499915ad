/* The world scale page (WorldScalePage_Plan): one request drawn under
   each scale of the world transform, each line stating the height
   reported in world units. */
#pragma once

#include <windows.h>

void PaintWorldScalePage(HDC dc);
