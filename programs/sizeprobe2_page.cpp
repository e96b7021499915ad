// Sizeprobe2's page: the point-size sweep in twips from the bottom edge; fonts sized by the device's logical
// resolution.
#include "program_pages.h"
#include "sweep.h"

static const SweepPageSettings Sizeprobe2Settings = {
    MM_TWIPS,
    TRUE,
    "This %d.%d point font is %d twips high",
};

void PaintSizeprobe2Page(HWND, HDC dc, int, int areaHeight) {
    PaintSweepPage(dc, areaHeight, &Sizeprobe2Settings);
}
