// The drivers CreateDCA knows, one row each: "CUPS" spools the PDF to a
// temporary file and submits it to the queue its device names; "PDF" writes
// the PDF to the file its port names; "DISPLAY" is the screen.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>
#include <unistd.h>

#include <cerrno>

#include "cups.h"
#include "events.h"
#include "failure.h"

namespace win32 {

namespace {

// Fills job->page from the queue so that CreateDCA can size the context before a document starts.
// An empty device is refused first, since there would be no queue to ask.
bool OpenCups(PrintJob *job) {
    if (job->device.empty()) {
        ReportPrintFailure("the printer entry names no CUPS queue");
        return false;
    }
    std::string why;
    if (!QueryCupsGeometry(job->device.c_str(), &job->page, &why)) {
        LogEvent("printer missing driver=CUPS device=%s", job->device.c_str());
        ReportPrintFailure("queue \"%s\" not found: %s", job->device.c_str(), why.c_str());
        return false;
    }
    return true;
}

// Called by StartDocA when the document names no output file. The queue is asked before a file is
// made, so a refusal leaves nothing to remove.
bool SpoolCups(PrintJob *job) {
    std::string why;
    if (!CupsQueueReady(job->device, &why)) {
        LogEvent("job refused queue=%s title=%s reason=%s", job->device.c_str(), job->title.c_str(),
                 why.c_str());
        ReportPrintFailure("queue \"%s\" takes no job: %s", job->device.c_str(), why.c_str());
        return false;
    }
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/sizeprobe-job-XXXXXX";
    // mkstemp writes the chosen name over the X's, so it needs a writable copy with the
    // terminating null.
    std::unique_ptr<char[]> name(new char[pattern.size() + 1]);
    std::memcpy(name.get(), pattern.c_str(), pattern.size() + 1);
    int fd = mkstemp(name.get());
    if (fd < 0) {
        ReportPrintFailure("cannot make a spool file %s: %s", name.get(), std::strerror(errno));
        return false;
    }
    // On success the stream owns the descriptor and fclose closes both. On failure the descriptor
    // is still open here, so it is closed and the file unlinked, after errno has been read for the
    // message.
    job->file = fdopen(fd, "wb");
    if (job->file == nullptr) {
        ReportPrintFailure("cannot write the spool file %s: %s", name.get(), std::strerror(errno));
        close(fd);
        unlink(name.get());
        return false;
    }
    job->path = name.get();
    job->spooled = true;
    return true;
}

// Leaves the spool file in place whatever the outcome; EndDoc unlinks it after this returns.
bool SubmitCups(PrintJob *job) {
    std::string error;
    int id = CupsSubmitFile(job->device, job->path, job->title, &error);
    if (id > 0) {
        LogEvent("job submitted queue=%s title=%s id=%d", job->device.c_str(), job->title.c_str(), id);
    } else {
        LogEvent("job failed queue=%s title=%s reason=%s", job->device.c_str(), job->title.c_str(),
                 error.c_str());
        ReportPrintFailure("queue \"%s\" refused the job: %s", job->device.c_str(), error.c_str());
    }
    return id > 0;
}

bool OpenPdf(PrintJob *job) {
    if (job->port.empty()) ReportPrintFailure("the PDF printer entry names no file");
    return !job->port.empty();
}

bool SpoolPdf(PrintJob *job) {
    // job->file stays null and `spooled` stays false, so StartDocA opens this path itself and
    // EndDoc does not call submit, which is null in this row.
    job->path = job->port;
    return true;
}

// The null entries are not called: CreateDCA returns for a screen row before open, and submit runs
// only for a spooled job.
const PrintDriver kDrivers[] = {
    {"DISPLAY", true, nullptr, nullptr, nullptr},
    {"CUPS", false, OpenCups, SpoolCups, SubmitCups},
    {"PDF", false, OpenPdf, SpoolPdf, nullptr},
};

}  // namespace

const PrintDriver *FindPrintDriver(const char *name) {
    for (const PrintDriver &d : kDrivers)
        if (strcasecmp(d.name, name) == 0) return &d;
    return nullptr;
}

}  // namespace win32
