#include "cups.h"

#include <cups/cups.h>
#include <dlfcn.h>

#include <cmath>
#include <cstdlib>
#include <type_traits>
#include <strings.h>

namespace win32 {

namespace {

// libcups is opened at the first print, not linked: a program that never
// prints never loads it, nor the libraries it brings (GnuTLS, Kerberos,
// Avahi), whose relocations would otherwise come before the first frame.
// Each call goes through the table, its types those of the header.
struct CupsCalls {
    decltype(&::cupsServer) cupsServer;
    decltype(&::ippPort) ippPort;
    decltype(&::cupsLastError) cupsLastError;
    decltype(&::cupsLastErrorString) cupsLastErrorString;
    decltype(&::cupsEncryption) cupsEncryption;
    decltype(&::httpConnect2) httpConnect2;
    decltype(&::httpClose) httpClose;
    decltype(&::cupsGetNamedDest) cupsGetNamedDest;
    decltype(&::cupsCopyDestInfo) cupsCopyDestInfo;
    decltype(&::cupsFindDestDefault) cupsFindDestDefault;
    decltype(&::ippGetString) ippGetString;
    decltype(&::cupsGetDestMediaByName) cupsGetDestMediaByName;
    decltype(&::pwgMediaForPWG) pwgMediaForPWG;
    decltype(&::ippGetValueTag) ippGetValueTag;
    decltype(&::ippGetResolution) ippGetResolution;
    decltype(&::cupsFreeDestInfo) cupsFreeDestInfo;
    decltype(&::cupsFreeDests) cupsFreeDests;
    decltype(&::cupsGetOption) cupsGetOption;
    decltype(&::cupsPrintFile2) cupsPrintFile2;
};

// The table, or null with `why` saying what failed; opened once.
const CupsCalls *Cups(std::string *why) {
    static CupsCalls calls;
    static std::string failure;
    static const CupsCalls *loaded = []() -> const CupsCalls * {
        void *library = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            const char *e = dlerror();
            failure = std::string("libcups cannot be loaded: ") + (e ? e : "libcups.so.2 not found");
            return nullptr;
        }
        bool whole = true;
        auto bind = [&](auto &slot, const char *name) {
            slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(library, name));
            if (slot == nullptr && whole) {
                whole = false;
                failure = std::string("libcups has no ") + name;
            }
        };
#define SP_BIND(name) bind(calls.name, #name)
        SP_BIND(cupsServer);
        SP_BIND(ippPort);
        SP_BIND(cupsLastError);
        SP_BIND(cupsLastErrorString);
        SP_BIND(cupsEncryption);
        SP_BIND(httpConnect2);
        SP_BIND(httpClose);
        SP_BIND(cupsGetNamedDest);
        SP_BIND(cupsCopyDestInfo);
        SP_BIND(cupsFindDestDefault);
        SP_BIND(ippGetString);
        SP_BIND(cupsGetDestMediaByName);
        SP_BIND(pwgMediaForPWG);
        SP_BIND(ippGetValueTag);
        SP_BIND(ippGetResolution);
        SP_BIND(cupsFreeDestInfo);
        SP_BIND(cupsFreeDests);
        SP_BIND(cupsGetOption);
        SP_BIND(cupsPrintFile2);
#undef SP_BIND
        return whole ? &calls : nullptr;
    }();
    if (loaded == nullptr && why != nullptr) *why = failure;
    return loaded;
}

// The server libcups asks: a host and port, or a local socket's path.
std::string CupsServerName(const CupsCalls *c) {
    const char *server = c->cupsServer();
    if (server[0] == '/') return server;
    return std::string(server) + ":" + std::to_string(c->ippPort());
}

// What libcups's last request got, and from which server. libcups answers
// a missing destination also when no server answered at all, so a failed
// request first checks that the server can be reached.
std::string LastCupsAnswer(const CupsCalls *c) {
    std::string answer =
        c->cupsLastError() == IPP_STATUS_OK ? "no such destination" : c->cupsLastErrorString();
    http_t *http = c->httpConnect2(c->cupsServer(), c->ippPort(), nullptr, AF_UNSPEC, c->cupsEncryption(), 1,
                                   2000, nullptr);
    if (http == nullptr)
        answer = "no CUPS server answers";
    else
        c->httpClose(http);
    return answer + " (CUPS server " + CupsServerName(c) + ")";
}

}  // namespace

bool QueryCupsGeometry(const char *queue, PageGeometry *page, std::string *why) {
    const CupsCalls *c = Cups(why);
    if (c == nullptr) return false;
    cups_dest_t *dest = c->cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue, nullptr);
    if (dest == nullptr) {
        *why = LastCupsAnswer(c);
        return false;
    }
    *page = kDefaultPage;
    cups_dinfo_t *info = c->cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
    if (info != nullptr) {
        // The queue's own default medium (media-default); libcups's
        // cupsGetDestMediaDefault prefers the local paper size instead.
        cups_size_t size{};
        ipp_attribute_t *media = c->cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "media");
        const char *mediaName = media ? c->ippGetString(media, 0, nullptr) : nullptr;
        bool known = false;
        if (mediaName != nullptr) {
            known = c->cupsGetDestMediaByName(CUPS_HTTP_DEFAULT, dest, info, mediaName, 0, &size);
            if (!known) {
                if (pwg_media_t *pwg = c->pwgMediaForPWG(mediaName)) {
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
        ipp_attribute_t *res = c->cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution");
        if (res != nullptr && c->ippGetValueTag(res) == IPP_TAG_RESOLUTION) {
            ipp_res_t units;
            int y, x = c->ippGetResolution(res, 0, &y, &units);
            if (units == IPP_RES_PER_CM) {
                x = (int)std::lround(x * 2.54);
                y = (int)std::lround(y * 2.54);
            }
            if (x > 0 && y > 0) {
                page->dpiX = x;
                page->dpiY = y;
            }
        }
        c->cupsFreeDestInfo(info);
    }
    c->cupsFreeDests(1, dest);
    return true;
}

bool CupsQueueReady(const std::string &queue, std::string *why) {
    const CupsCalls *c = Cups(why);
    if (c == nullptr) return false;
    cups_dest_t *dest = c->cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr);
    if (dest == nullptr) {
        *why = "no such queue: " + LastCupsAnswer(c);
        return false;
    }
    const char *state = c->cupsGetOption("printer-state", dest->num_options, dest->options);
    const char *accepting = c->cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    bool ready = true;
    if (state && std::atoi(state) == IPP_PSTATE_STOPPED) {
        *why = "the queue is stopped";
        ready = false;
    } else if (accepting && strcasecmp(accepting, "false") == 0) {
        *why = "the queue rejects jobs";
        ready = false;
    }
    c->cupsFreeDests(1, dest);
    return ready;
}

int CupsSubmitFile(const std::string &queue, const std::string &path, const std::string &title,
                   std::string *error) {
    const CupsCalls *c = Cups(error);
    if (c == nullptr) return 0;
    int id = c->cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.c_str(), path.c_str(), title.c_str(), 0, nullptr);
    if (id > 0) return id;
    *error = LastCupsAnswer(c);
    return 0;
}

std::string CupsPrinterEntry(const std::string &queue, const std::string &deviceUri) {
    return queue + ",CUPS," + deviceUri;
}

std::string CupsDefaultPrinterEntry(std::string *why) {
    const CupsCalls *c = Cups(why);
    if (c == nullptr) return std::string();
    cups_dest_t *dest = c->cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (dest == nullptr) {
        if (why) *why = LastCupsAnswer(c);
        return std::string();
    }
    const char *uri = c->cupsGetOption("device-uri", dest->num_options, dest->options);
    if (uri == nullptr) uri = c->cupsGetOption("printer-uri-supported", dest->num_options, dest->options);
    std::string entry = CupsPrinterEntry(dest->name, uri ? uri : "cups:");
    c->cupsFreeDests(1, dest);
    return entry;
}

}  // namespace win32
