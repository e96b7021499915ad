/* The font width page: four lines of an 18-point font, each at a width of
   its own, each stating the height and width asked for. */
#pragma once

#include <windows.h>

void PaintWidthPage(HDC dc);
