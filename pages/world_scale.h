/* The scaled world transform page: one 12-point request drawn under world
   scales of 1 to 6, each line stating the height reported in world units. */
#pragma once

#include <windows.h>

void PaintTransformPage(HDC dc);
