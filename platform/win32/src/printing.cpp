// Printing: the "CUPS" driver renders the page into a PDF with cairo and
// submits it to the queue with libcups under the document name; the "PDF"
// driver writes the PDF to the file its port names.
#include "printing.h"

#include "events.h"
#include "screen.h"
#include "trace.h"

#include <cairo-pdf.h>
#include <cups/cups.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <strings.h>
#include <unistd.h>

namespace win32 {

namespace {

// Set once in CreateDCA; StartDocA uses it to choose where the PDF goes. A Display job is never
// stored in the map.
enum class Driver { Cups, Pdf, Display };

// Belongs to one printer context and is reused for each document printed on it. CloseDocument
// releases the three raw handles in order: cr, surface, file.
struct PrintJob {
    Driver driver = Driver::Pdf;
    std::string device, port;
    PageGeometry page = kDefaultPage;
    bool inDoc = false, inPage = false;
    std::string title, path;
    bool temporary = false;  // the PDF is removed once it is submitted
    FILE *file = nullptr;
    bool writeFailed = false;
    cairo_surface_t *surface = nullptr;
    cairo_t *cr = nullptr;
    int number = 0;
};

// Holds printer contexts only. The unique_ptr keeps a job at a fixed address, which the cairo
// stream needs because it holds the pointer as its closure.
std::map<HDC, std::unique_ptr<PrintJob>> jobs;
int nextJobNumber = 1;

PrintJob *JobOf(HDC dc) {
    auto it = jobs.find(dc);
    return it == jobs.end() ? nullptr : it->second.get();
}

// Returning an error puts the cairo surface into an error state. The flag records the failure in
// the job as well, where EndPage and CloseDocument test it.
cairo_status_t WriteToFile(void *closure, const unsigned char *data, unsigned int length) {
    PrintJob *job = static_cast<PrintJob *>(closure);
    if (std::fwrite(data, 1, length, job->file) != length) {
        job->writeFailed = true;
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

// Ends the document's file: true when the whole PDF reached the disk.
bool CloseDocument(PrintJob *job) {
    // Completes a page that EndPage did not end, so that its drawing still reaches the document.
    if (job->inPage) {
        cairo_show_page(job->cr);
        job->inPage = false;
    }
    if (job->cr) {
        cairo_destroy(job->cr);
        job->cr = nullptr;
    }
    bool ok = true;
    if (job->surface) {
        // The remainder of the PDF is written during this call, through WriteToFile and into
        // job->file. Closing the file or reading the status earlier would miss it.
        cairo_surface_finish(job->surface);
        ok = cairo_surface_status(job->surface) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(job->surface);
        job->surface = nullptr;
    }
    if (job->file) {
        // Buffered data is flushed here, so an error at this point also means an incomplete PDF.
        if (std::fclose(job->file) != 0) ok = false;
        job->file = nullptr;
    }
    job->inDoc = false;
    return ok && !job->writeFailed;
}

// Used when a document is aborted, fails to start or loses its context. The target is cleared
// before CloseDocument destroys the cairo_t behind it, and the file is unlinked once it is closed.
void DiscardDocument(PrintJob *job, HDC dc) {
    SetDeviceTarget(dc, nullptr);
    CloseDocument(job);
    if (!job->path.empty()) unlink(job->path.c_str());
}

// Divides by the 2540 hundredths of a millimetre in an inch: 27940 at 600 dpi is 11 inches, or
// 6600 dots.
double Mm100ToDots(int mm100, int dpi) { return mm100 / 2540.0 * dpi; }

// Whether the queue takes a job now: not stopped and accepting jobs.
bool QueueReady(const std::string &queue, std::string *why) {
    // The destination is allocated by libcups. The option strings read below belong to it, so it
    // is freed only after the last test.
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr);
    if (dest == nullptr) {
        *why = "no such queue";
        return false;
    }
    // Either option may be absent, and an absent one does not hold the job back. The state is
    // tested first, so a queue that is both stopped and rejecting is reported as stopped.
    const char *state = cupsGetOption("printer-state", dest->num_options, dest->options);
    const char *accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    bool ready = true;
    if (state && std::atoi(state) == IPP_PSTATE_STOPPED) {
        *why = "the queue is stopped";
        ready = false;
    } else if (accepting && strcasecmp(accepting, "false") == 0) {
        *why = "the queue rejects jobs";
        ready = false;
    }
    cupsFreeDests(1, dest);
    return ready;
}

// With the event log on, what a page draws on paper is logged as well.
void LogPrintedDrawing(HDC dc, const DrawEvent &event, void *) {
    // The hook is installed without naming a context, so drawing on one that has no job, such as
    // the screen, is filtered out here.
    if (JobOf(dc) == nullptr) return;
    if (event.kind == DrawEvent::Text)
        LogEvent("print text x=%d y=%d device=%d,%d ppem=%d face=%s text=%s", (int)event.from.x,
                 (int)event.from.y, (int)event.deviceFrom.x, (int)event.deviceFrom.y, event.ppem,
                 event.face.c_str(), event.text.c_str());
    else
        LogEvent("print line from=%d,%d to=%d,%d", (int)event.deviceFrom.x, (int)event.deviceFrom.y,
                 (int)event.deviceTo.x, (int)event.deviceTo.y);
}

// A variable that is set but empty counts as off.
bool EventLogOn() {
    const char *path = std::getenv("SIZEPROBE_EVENT_LOG");
    return path != nullptr && *path != '\0';
}

// Installed by CreateDCA as the context's delete hook. An unfinished document is thrown away with
// its file before the job is erased; erasing first would leave the cairo objects and the stream
// open.
void OnPrinterDeleted(HDC dc, void *) {
    auto it = jobs.find(dc);
    if (it == jobs.end()) return;
    if (it->second->inDoc) DiscardDocument(it->second.get(), dc);
    jobs.erase(it);
}

}  // namespace

// Subtracts the margins from the sheet, so the sizes describe the printable area and not the
// paper.
DeviceInfo PrinterDeviceInfo(const PageGeometry &page) {
    int widthMm100 = page.paperWidth - page.left - page.right;
    int lengthMm100 = page.paperLength - page.top - page.bottom;
    DeviceInfo info;
    info.kind = DeviceKind::Printer;
    // Rounds down to whole dots; the tiny addend stops a value such as 6599.9999999 from becoming
    // 6599 instead of 6600.
    info.width = (int)std::floor(Mm100ToDots(widthMm100, page.dpiX) + 1e-6);
    info.height = (int)std::floor(Mm100ToDots(lengthMm100, page.dpiY) + 1e-6);
    info.logPixelsX = page.dpiX;
    info.logPixelsY = page.dpiY;
    // Rounds to the nearest millimetre: 27940 hundredths becomes 279.
    info.sizeMmX = (widthMm100 + 50) / 100;
    info.sizeMmY = (lengthMm100 + 50) / 100;
    return info;
}

// Returns false only when the destination cannot be had. If its details or some of them are
// missing, the matching defaults stay in *page and the result is still true.
bool QueryCupsGeometry(const char *queue, PageGeometry *page) {
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue, nullptr);
    if (dest == nullptr) return false;
    *page = kDefaultPage;
    cups_dinfo_t *info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
    if (info != nullptr) {
        // The queue's own default medium (media-default); libcups's
        // cupsGetDestMediaDefault prefers the local paper size instead.
        cups_size_t size{};
        // The returned attribute is used before cupsFreeDestInfo below, and so is the name taken
        // from it.
        ipp_attribute_t *media = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "media");
        const char *mediaName = media ? ippGetString(media, 0, nullptr) : nullptr;
        bool known = false;
        if (mediaName != nullptr) {
            // The destination's own entry is preferred because it brings the margins along with
            // the size.
            known = cupsGetDestMediaByName(CUPS_HTTP_DEFAULT, dest, info, mediaName, 0, &size);
            if (!known) {
                if (pwg_media_t *pwg = pwgMediaForPWG(mediaName)) {
                    // Cleared so that nothing of the failed lookup remains. The PWG entry supplies
                    // only width and length, so the margins are zero and the sheet counts as
                    // printable to its edges.
                    size = cups_size_t{};
                    size.width = pwg->width;
                    size.length = pwg->length;
                    known = true;
                }
            }
        }
        // cups_size_t also counts in hundredths of a millimetre, so the values are copied
        // unchanged. Paper and margins are replaced together or not at all, which keeps a queue's
        // margins off the default sheet.
        if (known && size.width > 0 && size.length > 0) {
            page->paperWidth = size.width;
            page->paperLength = size.length;
            page->left = size.left;
            page->right = size.right;
            page->top = size.top;
            page->bottom = size.bottom;
        }
        ipp_attribute_t *res = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution");
        if (res != nullptr && ippGetValueTag(res) == IPP_TAG_RESOLUTION) {
            ipp_res_t units;
            int y, x = ippGetResolution(res, 0, &y, &units);
            // Converts dots per centimetre to dots per inch: 118 gives 299.72, rounded to 300.
            if (units == IPP_RES_PER_CM) {
                x = (int)std::lround(x * 2.54);
                y = (int)std::lround(y * 2.54);
            }
            // StartPage divides by both values, so a zero or negative resolution is ignored and
            // the default kept.
            if (x > 0 && y > 0) {
                page->dpiX = x;
                page->dpiY = y;
            }
        }
        cupsFreeDestInfo(info);
    }
    cupsFreeDests(1, dest);
    return true;
}

}  // namespace win32

using namespace win32;

// Returns null for an unknown driver, a CUPS entry without a usable queue or a PDF entry without a
// port. These checks come before the context is created, so there is no context to undo.
HDC WINAPI CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR port, const DEVMODEA *init) {
    (void)init;  // contexts start from the device's defaults
    if (driver == nullptr) return nullptr;
    auto job = std::make_unique<PrintJob>();
    DeviceInfo info;
    if (strcasecmp(driver, "DISPLAY") == 0) {
        job->driver = Driver::Display;
        info = GetScreenDeviceInfo();
    } else if (strcasecmp(driver, "CUPS") == 0) {
        if (device == nullptr || *device == '\0') return nullptr;
        job->driver = Driver::Cups;
        if (!QueryCupsGeometry(device, &job->page)) {
            LogEvent("printer missing driver=CUPS device=%s", device);
            return nullptr;
        }
        info = PrinterDeviceInfo(job->page);
    } else if (strcasecmp(driver, "PDF") == 0) {
        if (port == nullptr || *port == '\0') return nullptr;
        job->driver = Driver::Pdf;
        info = PrinterDeviceInfo(job->page);
    } else {
        LogEvent("printer missing driver=%s", driver);
        return nullptr;
    }
    job->device = device ? device : "";
    job->port = port ? port : "";
    HDC dc = CreateDeviceContext(info);
    if (dc == nullptr) return nullptr;
    // A screen context gets neither a job nor a hook. Its PrintJob is freed on return, and
    // StartDocA later refuses the context because JobOf finds nothing.
    if (job->driver != Driver::Display) {
        jobs[dc] = std::move(job);
        SetDeviceDeleteHook(dc, OnPrinterDeleted, nullptr);
    }
    return dc;
}

// Settles the path, opens the file if that is still to be done, then creates the PDF surface.
// inDoc is set last, so a failed start leaves the context ready for another StartDocA.
int WINAPI StartDocA(HDC dc, const DOCINFOA *document) {
    PrintJob *job = JobOf(dc);
    if (job == nullptr || job->inDoc || document == nullptr ||
        document->cbSize < (int)offsetof(DOCINFOA, lpszDatatype))
        return SP_ERROR;
    job->title = document->lpszDocName ? document->lpszDocName : "";
    job->writeFailed = false;

    std::string why;
    // The document's own output file comes first, whatever the driver. Such a job is not
    // temporary, so even on a CUPS context EndDoc writes the file and submits nothing.
    if (document->lpszOutput != nullptr) {
        job->path = document->lpszOutput;
        job->temporary = false;
    } else if (job->driver == Driver::Pdf) {
        job->path = job->port;
        job->temporary = false;
    } else {
        // Asked before the spool file is created, so a refused job leaves nothing behind in the
        // temporary directory.
        if (!QueueReady(job->device, &why)) {
            LogEvent("job refused queue=%s title=%s reason=%s", job->device.c_str(), job->title.c_str(),
                     why.c_str());
            return SP_ERROR;
        }
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/sizeprobe-job-XXXXXX";
        // The template is edited in place by mkstemp, hence the private copy; name then holds the
        // real path.
        std::unique_ptr<char[]> name(new char[pattern.size() + 1]);
        std::memcpy(name.get(), pattern.c_str(), pattern.size() + 1);
        int fd = mkstemp(name.get());
        if (fd < 0) return SP_ERROR;
        job->file = fdopen(fd, "wb");
        // Without a stream the descriptor has no owner, so both it and the new file are cleaned up
        // here.
        if (job->file == nullptr) {
            close(fd);
            unlink(name.get());
            return SP_ERROR;
        }
        job->path = name.get();
        job->temporary = true;
    }
    // Still null for a named output file and for the PDF driver; the spool branch has its stream
    // already.
    if (job->file == nullptr) {
        job->file = std::fopen(job->path.c_str(), "wb");
        if (job->file == nullptr) {
            LogEvent("job refused file=%s title=%s reason=%s", job->path.c_str(), job->title.c_str(),
                     std::strerror(errno));
            job->path.clear();
            return SP_ERROR;
        }
    }

    const PageGeometry &p = job->page;
    // Converts the sheet size to points, 72 to the inch: 21590 by 27940 becomes 612 by 792.
    // Margins are not taken off here; StartPage moves the origin instead.
    job->surface = cairo_pdf_surface_create_for_stream(WriteToFile, job, p.paperWidth / 2540.0 * 72,
                                                       p.paperLength / 2540.0 * 72);
    cairo_pdf_surface_set_metadata(job->surface, CAIRO_PDF_METADATA_TITLE, job->title.c_str());
    cairo_pdf_surface_set_metadata(job->surface, CAIRO_PDF_METADATA_CREATOR, "Sizeprobe");
    // A failed cairo surface is a valid object in an error state, so the metadata calls above need
    // no checks of their own.
    if (cairo_surface_status(job->surface) != CAIRO_STATUS_SUCCESS) {
        DiscardDocument(job, dc);
        return SP_ERROR;
    }
    job->inDoc = true;
    // Counts the documents started in this process; it is not the id CUPS assigns, which appears
    // in the event log.
    job->number = nextJobNumber++;
    return job->number;
}

// Needs an open document with no open page. The new cairo_t becomes the context's target, so
// drawing calls on dc land on this page until EndPage.
int WINAPI StartPage(HDC dc) {
    PrintJob *job = JobOf(dc);
    if (job == nullptr || !job->inDoc || job->inPage) return SP_ERROR;
    const PageGeometry &p = job->page;
    job->cr = cairo_create(job->surface);
    // One user unit is one printer dot; dot (0, 0) is the printable area's corner.
    cairo_scale(job->cr, 72.0 / p.dpiX, 72.0 / p.dpiY);
    // The scale is already in force, so the offset is in dots: a top margin of 423 at 600 dpi
    // moves the origin down by about 99.9.
    cairo_translate(job->cr, Mm100ToDots(p.left, p.dpiX), Mm100ToDots(p.top, p.dpiY));
    SetDeviceTarget(dc, job->cr);
    job->inPage = true;
    if (EventLogOn()) {
        const DeviceInfo *info = GetDeviceInfo(dc);
        LogEvent("print page title=%s width=%d height=%d dpi=%d,%d", job->title.c_str(), info->width,
                 info->height, info->logPixelsX, info->logPixelsY);
        SetDrawTraceHook(LogPrintedDrawing, nullptr);
    }
    return 1;
}

int WINAPI EndPage(HDC dc) {
    PrintJob *job = JobOf(dc);
    if (job == nullptr || !job->inPage) return SP_ERROR;
    if (EventLogOn()) SetDrawTraceHook(nullptr, nullptr);
    // Detached while the cairo_t still exists, so the context is not left pointing at a destroyed
    // one.
    SetDeviceTarget(dc, nullptr);
    cairo_show_page(job->cr);
    cairo_destroy(job->cr);
    job->cr = nullptr;
    job->inPage = false;
    // Reports errors met up to this page. A good result is not final, since the document's end
    // writes more data.
    bool ok = cairo_surface_status(job->surface) == CAIRO_STATUS_SUCCESS && !job->writeFailed;
    return ok ? 1 : SP_ERROR;
}

int WINAPI EndDoc(HDC dc) {
    PrintJob *job = JobOf(dc);
    if (job == nullptr || !job->inDoc) return SP_ERROR;
    // CloseDocument destroys the cairo_t of a page left open, so the context must stop using it
    // first.
    SetDeviceTarget(dc, nullptr);
    if (!CloseDocument(job)) {
        LogEvent("job failed file=%s title=%s reason=write error", job->path.c_str(), job->title.c_str());
        if (job->temporary) unlink(job->path.c_str());
        job->path.clear();
        return SP_ERROR;
    }
    int result = 1;
    if (job->temporary) {
        // Returns the new job's id, or 0 on failure. The file's data has been sent to the server
        // by the time it returns, so unlinking the spool file afterwards does not harm a queued
        // job.
        int id = cupsPrintFile2(CUPS_HTTP_DEFAULT, job->device.c_str(), job->path.c_str(), job->title.c_str(),
                                0, nullptr);
        if (id > 0)
            LogEvent("job submitted queue=%s title=%s id=%d", job->device.c_str(), job->title.c_str(), id);
        else
            LogEvent("job failed queue=%s title=%s reason=%s", job->device.c_str(), job->title.c_str(),
                     cupsLastErrorString());
        unlink(job->path.c_str());
        result = id > 0 ? 1 : SP_ERROR;
    } else {
        LogEvent("job written file=%s title=%s", job->path.c_str(), job->title.c_str());
    }
    // The file is now finished or removed, so its path is dropped from the job before the next
    // document.
    job->path.clear();
    return result;
}

// Valid only between StartDocA and EndDoc. It removes the file, even one the document or port
// named, and keeps the context usable for a new document.
int WINAPI AbortDoc(HDC dc) {
    PrintJob *job = JobOf(dc);
    if (job == nullptr || !job->inDoc) return SP_ERROR;
    DiscardDocument(job, dc);
    job->path.clear();
    return 1;
}
