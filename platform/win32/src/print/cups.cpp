#include "cups.h"

#include <cups/cups.h>

#include <cmath>
#include <cstdlib>
#include <strings.h>

namespace win32 {

namespace {

// The server libcups asks: a host and port, or a local socket's path.
std::string CupsServerName() {
    const char *server = cupsServer();
    if (server[0] == '/') return server;
    return std::string(server) + ":" + std::to_string(ippPort());
}

// What libcups's last request got, and from which server. libcups answers
// a missing destination also when no server answered at all, so a failed
// request first checks that the server can be reached.
std::string LastCupsAnswer() {
    std::string answer = cupsLastError() == IPP_STATUS_OK ? "no such destination" : cupsLastErrorString();
    http_t *http =
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 2000, nullptr);
    if (http == nullptr)
        answer = "no CUPS server answers";
    else
        httpClose(http);
    return answer + " (CUPS server " + CupsServerName() + ")";
}

}  // namespace

bool QueryCupsGeometry(const char *queue, PageGeometry *page, std::string *why) {
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue, nullptr);
    if (dest == nullptr) {
        *why = LastCupsAnswer();
        return false;
    }
    *page = kDefaultPage;
    cups_dinfo_t *info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
    if (info != nullptr) {
        // The queue's own default medium (media-default); libcups's
        // cupsGetDestMediaDefault prefers the local paper size instead.
        cups_size_t size{};
        ipp_attribute_t *media = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "media");
        const char *mediaName = media ? ippGetString(media, 0, nullptr) : nullptr;
        bool known = false;
        if (mediaName != nullptr) {
            known = cupsGetDestMediaByName(CUPS_HTTP_DEFAULT, dest, info, mediaName, 0, &size);
            if (!known) {
                if (pwg_media_t *pwg = pwgMediaForPWG(mediaName)) {
                    size = cups_size_t{};
                    size.width = pwg->width;
                    size.length = pwg->length;
                    known = true;
                }
            }
        }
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
            if (units == IPP_RES_PER_CM) {
                x = (int)std::lround(x * 2.54);
                y = (int)std::lround(y * 2.54);
            }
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

bool CupsQueueReady(const std::string &queue, std::string *why) {
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr);
    if (dest == nullptr) {
        *why = "no such queue: " + LastCupsAnswer();
        return false;
    }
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

int CupsSubmitFile(const std::string &queue, const std::string &path, const std::string &title,
                   std::string *error) {
    int id = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.c_str(), path.c_str(), title.c_str(), 0, nullptr);
    if (id > 0) return id;
    *error = LastCupsAnswer();
    return 0;
}

std::string CupsPrinterEntry(const std::string &queue, const std::string &deviceUri) {
    return queue + ",CUPS," + deviceUri;
}

std::string CupsDefaultPrinterEntry(std::string *why) {
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (dest == nullptr) {
        if (why) *why = LastCupsAnswer();
        return std::string();
    }
    const char *uri = cupsGetOption("device-uri", dest->num_options, dest->options);
    if (uri == nullptr) uri = cupsGetOption("printer-uri-supported", dest->num_options, dest->options);
    std::string entry = CupsPrinterEntry(dest->name, uri ? uri : "cups:");
    cupsFreeDests(1, dest);
    return entry;
}

}  // namespace win32
