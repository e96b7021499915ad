// Printer contexts: the page geometry of a printer and its print jobs.
#pragma once
#include "device.h"

namespace win32 {

// A printer's page, in hundredths of a millimetre, and its resolution.
struct PageGeometry {
    int dpiX, dpiY;
    int paperWidth, paperLength;
    int left, right, top, bottom;  // unprintable margins
};

// Used when a queue reports no media or no resolution: A4 at 300 dots per
// inch, printable to the edges.
constexpr PageGeometry kDefaultPage = {300, 300, 21000, 29700, 0, 0, 0, 0};

// The context's capabilities for a page: HORZRES/VERTRES the printable area
// in dots, HORZSIZE/VERTSIZE in millimetres, LOGPIXELSX/Y the resolution.
DeviceInfo PrinterDeviceInfo(const PageGeometry &page);

// The geometry a CUPS queue reports through IPP (its PPD's defaults for a
// PPD queue); false when the queue does not exist.
bool QueryCupsGeometry(const char *queue, PageGeometry *page);

}  // namespace win32
