/* The font width page (WidthPage_Plan): a line a width of one height,
   each stating the height and width asked for. */
#pragma once

#include <windows.h>

void PaintWidthPage(HDC dc);
