// Sizeprobe1's page: the point-size sweep in the context's own units: pixels on the screen, dots on paper;
// fonts sized by the logical resolution.
#include "program_pages.h"
#include "sweep.h"

static const SweepPageSettings Sizeprobe1Settings = {
    0,
    TRUE,
    "This %d.%d point font is %d pixels high",
};

void PaintSizeprobe1Page(HWND, HDC dc, int, int areaHeight) {
    PaintSweepPage(dc, areaHeight, &Sizeprobe1Settings);
}
