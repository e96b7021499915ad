// Printer contexts: the page geometry of a printer, its print jobs and the
// drivers that take them.
#pragma once
#include <windows.h>
#include <cairo.h>

#include <cstdio>
#include <string>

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

struct PrintDriver;

// A printer context's job: the document being written as a PDF.
struct PrintJob {
    const PrintDriver *driver = nullptr;
    std::string device, port;  // as CreateDCA was given them
    PageGeometry page = kDefaultPage;
    bool inDoc = false, inPage = false;
    bool tracing = false;  // the page's drawing goes to the event log
    std::string title, path;
    bool spooled = false;  // the PDF is a spool file, handed to the driver and removed
    FILE *file = nullptr;
    bool writeFailed = false;
    cairo_surface_t *surface = nullptr;
    cairo_t *cr = nullptr;
};

// One row a driver name of CreateDCA.
struct PrintDriver {
    const char *name;  // compared without regard to case
    // A context on the screen instead of a printer: no jobs, no operations.
    bool screen;
    // Readies a new job for its device and port: its page. False: no context.
    bool (*open)(PrintJob *job);
    // Opens the file a document goes to when StartDocA names none, and sets
    // `spooled` when it is a spool file. False refuses the document.
    bool (*spool)(PrintJob *job);
    // Hands a finished spool file over; true when it is accepted.
    bool (*submit)(PrintJob *job);
};

// The driver of that name, or null.
const PrintDriver *FindPrintDriver(const char *name);

}  // namespace win32
