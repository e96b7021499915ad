// Sizeprobe3's page: the point-size sweep in twips from the bottom edge; fonts sized by the device's physical
// resolution.
#include "program_pages.h"
#include "sweep.h"

static const SweepPageSettings Sizeprobe3Settings = {
    MM_TWIPS,
    FALSE,
    "This %d.%d point font is %d twips high",
};

void PaintSizeprobe3Page(HWND, HDC dc, int, int areaHeight) {
    PaintSweepPage(dc, areaHeight, &Sizeprobe3Settings);
}
