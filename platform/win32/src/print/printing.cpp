// Printer contexts and their jobs: each page is drawn into a PDF with cairo
// at the printer's resolution; the driver's row says where the PDF goes.
#include "printing.h"

#include <cairo-pdf.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <unistd.h>

#include "events.h"
#include "failure.h"
#include "screen.h"
#include "trace.h"

namespace win32 {

namespace {

// Owns the job of each printer context. A job keeps its address while it is in the map, so cairo
// and the trace sink can hold a plain pointer to it until OnPrinterDeleted erases the entry.
std::map<HDC, std::unique_ptr<PrintJob>> jobs;
int nextJobNumber = 1;

PrintJob *JobOf(HDC dc) {
    auto it = jobs.find(dc);
    return it == jobs.end() ? nullptr : it->second.get();
}

// Cairo may call this as late as cairo_surface_finish, so job->file must stay open until then. The
// writeFailed flag carries a short write to EndPage and CloseDocument.
cairo_status_t WriteToFile(void *closure, const unsigned char *data, unsigned int length) {
    PrintJob *job = static_cast<PrintJob *>(closure);
    if (std::fwrite(data, 1, length, job->file) != length) {
        job->writeFailed = true;
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

// With the event log on, what a page draws on paper is logged as well.
void LogPrintedDrawing(HDC dc, const DrawEvent &event, void *job) {
    // The sink is registered with its own job as closure, so drawing on the screen or on another
    // printer context is skipped.
    if (JobOf(dc) != job) return;
    if (event.kind == DrawEvent::Text)
        LogEvent("print text x=%d y=%d device=%d,%d ppem=%d advance=%d face=%s text=%s", (int)event.from.x,
                 (int)event.from.y, (int)event.deviceFrom.x, (int)event.deviceFrom.y, event.ppem,
                 event.advance, event.face.c_str(), event.text.c_str());
    else
        LogEvent("print line from=%d,%d to=%d,%d", (int)event.deviceFrom.x, (int)event.deviceFrom.y,
                 (int)event.deviceTo.x, (int)event.deviceTo.y);
}

bool EventLogOn() {
    const char *path = std::getenv("SIZEPROBE_EVENT_LOG");
    return path != nullptr && *path != '\0';
}

// The page's end: its drawing no longer goes to the log.
void StopPageLog(PrintJob *job) {
    // Goes by the flag StartPage set, not by the environment, so the sink is removed exactly when
    // it was added and a second call does nothing.
    if (!job->tracing) return;
    RemoveDrawTraceSink(LogPrintedDrawing, job);
    job->tracing = false;
}

// Ends the document's file: true when the whole PDF reached the disk.
bool CloseDocument(PrintJob *job) {
    // EndDoc may come without EndPage; the open page is then completed here so that its drawing is
    // kept.
    if (job->inPage) {
        StopPageLog(job);
        cairo_show_page(job->cr);
        job->inPage = false;
    }
    if (job->cr) {
        cairo_destroy(job->cr);
        job->cr = nullptr;
    }
    bool ok = true;
    if (job->surface) {
        // Finishing writes the rest of the PDF through WriteToFile. It therefore comes before the
        // status check and before the file is closed.
        cairo_surface_finish(job->surface);
        ok = cairo_surface_status(job->surface) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(job->surface);
        job->surface = nullptr;
    }
    if (job->file) {
        // fclose flushes what stdio still buffers, so a full disk may show up only here.
        if (std::fclose(job->file) != 0) ok = false;
        job->file = nullptr;
    }
    job->inDoc = false;
    return ok && !job->writeFailed;
}

// The context is detached first, because CloseDocument destroys the cairo_t it draws into. The
// result of closing does not matter, as the file is removed anyway.
void DiscardDocument(PrintJob *job, HDC dc) {
    SetDeviceTarget(dc, nullptr);
    CloseDocument(job);
    if (!job->path.empty()) unlink(job->path.c_str());
}

// An inch is 2540 hundredths of a millimetre: 21000 at 300 dpi gives about 2480.3 dots.
double Mm100ToDots(int mm100, int dpi) { return mm100 / 2540.0 * dpi; }

// A document still open when its context is deleted is discarded, not finished: its file is
// removed and nothing is submitted.
void OnPrinterDeleted(HDC dc, void *) {
    auto it = jobs.find(dc);
    if (it == jobs.end()) return;
    if (it->second->inDoc) DiscardDocument(it->second.get(), dc);
    jobs.erase(it);
}

}  // namespace

DeviceInfo PrinterDeviceInfo(const PageGeometry &page) {
    int widthMm100 = page.paperWidth - page.left - page.right;
    int lengthMm100 = page.paperLength - page.top - page.bottom;
    DeviceInfo info;
    info.kind = DeviceKind::Printer;
    // Partial dots are cut, so the default page's 2480.3 by 3507.9 becomes 2480 by 3507. The small
    // addend keeps a whole result that floating point left just below the integer from losing a
    // dot.
    info.width = (int)std::floor(Mm100ToDots(widthMm100, page.dpiX) + 1e-6);
    info.height = (int)std::floor(Mm100ToDots(lengthMm100, page.dpiY) + 1e-6);
    info.logPixelsX = page.dpiX;
    info.logPixelsY = page.dpiY;
    // Adding 50 rounds to the nearest millimetre: 21590 hundredths gives 216.
    info.sizeMmX = (widthMm100 + 50) / 100;
    info.sizeMmY = (lengthMm100 + 50) / 100;
    return info;
}

}  // namespace win32

using namespace win32;

// Finds the driver's row, lets its open check the names and set the page, then sizes the context
// from that page. The job enters the map only once the context exists, so the earlier returns free
// it.
HDC WINAPI CreateDCA(LPCSTR driverName, LPCSTR device, LPCSTR port, const DEVMODEA *) {
    // Contexts start from the device's defaults, whatever DEVMODEA says.
    if (driverName == nullptr) return nullptr;
    const PrintDriver *driver = FindPrintDriver(driverName);
    if (driver == nullptr) {
        LogEvent("printer missing driver=%s", driverName);
        ReportPrintFailure("printer driver \"%s\" is not known (CUPS, PDF)", driverName);
        return nullptr;
    }
    if (driver->screen) return CreateDeviceContext(GetScreenDeviceInfo());
    auto job = std::make_unique<PrintJob>();
    job->driver = driver;
    job->device = device ? device : "";
    job->port = port ? port : "";
    if (!driver->open(job.get())) return nullptr;
    HDC dc = CreateDeviceContext(PrinterDeviceInfo(job->page));
    if (dc == nullptr) return nullptr;
    jobs[dc] = std::move(job);
    SetDeviceDeleteHook(dc, OnPrinterDeleted, nullptr);
    return dc;
}

// Returns a positive job number, or SP_ERROR. The size check accepts a structure that ends before
// lpszDatatype, so that field and those after it must not be read here.
int WINAPI StartDocA(HDC dc, const DOCINFOA *document) {
    PrintJob *job = JobOf(dc);
    if (job == nullptr || job->inDoc || document == nullptr ||
        document->cbSize < (int)offsetof(DOCINFOA, lpszDatatype))
        return SP_ERROR;
    job->title = document->lpszDocName ? document->lpszDocName : "";
    // One context can print several documents in turn, so the flags of the previous one are reset.
    job->writeFailed = false;
    job->spooled = false;

    // An output file named by the document wins over the driver, even for CUPS: `spooled` stays
    // false, so EndDoc keeps the file and submits nothing.
    if (document->lpszOutput != nullptr) {
        job->path = document->lpszOutput;
    } else if (!job->driver->spool(job)) {
        return SP_ERROR;
    }
    // SpoolCups has already opened its stream; the other routes have only set a path.
    if (job->file == nullptr) {
        job->file = std::fopen(job->path.c_str(), "wb");
        if (job->file == nullptr) {
            // Saved because the logging call may change errno before the second message needs it.
            const int error = errno;
            LogEvent("job refused file=%s title=%s reason=%s", job->path.c_str(), job->title.c_str(),
                     std::strerror(error));
            ReportPrintFailure("cannot write %s: %s", job->path.c_str(), std::strerror(error));
            job->path.clear();
            return SP_ERROR;
        }
    }

    const PageGeometry &p = job->page;
    // PDF sizes are in points, 72 to the inch, so A4 comes to about 595.3 by 841.9. The surface
    // covers the whole sheet, margins included.
    job->surface = cairo_pdf_surface_create_for_stream(WriteToFile, job, p.paperWidth / 2540.0 * 72,
                                                       p.paperLength / 2540.0 * 72);
    cairo_pdf_surface_set_metadata(job->surface, CAIRO_PDF_METADATA_TITLE, job->title.c_str());
    cairo_pdf_surface_set_metadata(job->surface, CAIRO_PDF_METADATA_CREATOR, "Sizeprobe");
    // Cairo returns an error surface rather than null, so one check after the metadata calls is
    // enough.
    if (cairo_surface_status(job->surface) != CAIRO_STATUS_SUCCESS) {
        DiscardDocument(job, dc);
        return SP_ERROR;
    }
    job->inDoc = true;
    return nextJobNumber++;
}

// Each page gets a new cairo_t, so no transformation or clip carries over from the page before.
int WINAPI StartPage(HDC dc) {
    PrintJob *job = JobOf(dc);
    if (job == nullptr || !job->inDoc || job->inPage) return SP_ERROR;
    const PageGeometry &p = job->page;
    job->cr = cairo_create(job->surface);
    // One user unit is one printer dot; dot (0, 0) is the printable area's corner.
    cairo_scale(job->cr, 72.0 / p.dpiX, 72.0 / p.dpiY);
    // Follows the scale, so the margins are given in dots: a left margin of 635 at 300 dpi shifts
    // the origin by 75.
    cairo_translate(job->cr, Mm100ToDots(p.left, p.dpiX), Mm100ToDots(p.top, p.dpiY));
    SetDeviceTarget(dc, job->cr);
    job->inPage = true;
    if (EventLogOn()) {
        const DeviceInfo *info = GetDeviceInfo(dc);
        LogEvent("print page title=%s width=%d height=%d dpi=%d,%d", job->title.c_str(), info->width,
                 info->height, info->logPixelsX, info->logPixelsY);
        // Beside any trace already installed, which keeps its events.
        AddDrawTraceSink(LogPrintedDrawing, job);
        job->tracing = true;
    }
    return 1;
}

int WINAPI EndPage(HDC dc) {
    PrintJob *job = JobOf(dc);
    if (job == nullptr || !job->inPage) return SP_ERROR;
    StopPageLog(job);
    // The context must let go of the cairo_t before it is destroyed below.
    SetDeviceTarget(dc, nullptr);
    cairo_show_page(job->cr);
    cairo_destroy(job->cr);
    job->cr = nullptr;
    job->inPage = false;
    // Catches errors seen so far. Bytes still buffered can fail later, which CloseDocument checks
    // again.
    bool ok = cairo_surface_status(job->surface) == CAIRO_STATUS_SUCCESS && !job->writeFailed;
    return ok ? 1 : SP_ERROR;
}

int WINAPI EndDoc(HDC dc) {
    PrintJob *job = JobOf(dc);
    if (job == nullptr || !job->inDoc) return SP_ERROR;
    SetDeviceTarget(dc, nullptr);
    if (!CloseDocument(job)) {
        LogEvent("job failed file=%s title=%s reason=write error", job->path.c_str(), job->title.c_str());
        ReportPrintFailure("writing %s failed", job->path.c_str());
        if (job->spooled) unlink(job->path.c_str());
        job->path.clear();
        return SP_ERROR;
    }
    int result = 1;
    if (job->spooled) {
        // The PDF is complete and closed by now, so the driver can read it by its path. The file
        // is removed whether or not the job was accepted.
        result = job->driver->submit(job) ? 1 : SP_ERROR;
        unlink(job->path.c_str());
    } else {
        LogEvent("job written file=%s title=%s", job->path.c_str(), job->title.c_str());
    }
    job->path.clear();
    return result;
}

int WINAPI AbortDoc(HDC dc) {
    PrintJob *job = JobOf(dc);
    if (job == nullptr || !job->inDoc) return SP_ERROR;
    DiscardDocument(job, dc);
    job->path.clear();
    return 1;
}
