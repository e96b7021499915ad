// sizeprobe-print: prints one program's page through the shell's own print
// command (PrintTestPage) on the default printer of the profile, with no
// window and no display, and on Linux optionally writes the layer's trace of
// what was drawn on the printer's context. The Windows build
// (SizeprobePrint.exe) has no trace; it can instead print the page on a
// named printer through a DEVMODE asking for a resolution (--devmode), which
// the Print command never does.
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <getopt.h>

#ifndef _WIN32
#include <win32/headless.h>

#include "draw_trace.h"
#endif
#include "program_table.h"
#include "shell.h"
#include "vellum.h"

namespace {

const char kUsage[] =
    "usage: sizeprobe-print --program N [--program N...] [--trace FILE]\n"
    "       SizeprobePrint.exe --program N [--program N...] [--devmode PRINTER XxY]\n"
    "  Prints program N's page once on the default printer, as the program's\n"
    "  Print command does (the profile's \"windows\" \"device\" entry, else\n"
    "  the CUPS default destination), without a window.\n"
    "  --trace writes the printer context's facts as a first JSON line\n"
    "  (op \"device\"), then a line per text and line drawn on it, as\n"
    "  sizeprobe-render --trace does, in printer dots; a line per page\n"
    "  (each program given is a job of its own, in the order given, each\n"
    "  beginning with its own device line)\n"
    "  (op \"page\") gives the mapping mode the page left.\n"
    "  --devmode (Windows build): the page on PRINTER through a DEVMODE asking\n"
    "  for X x Y dots per inch; status 3 when the context has other ones.\n"
    "  --help, --version. Exit status 0 when the job was printed, 1 when the\n"
    "  print failed, 2 on a usage error or when the trace cannot be written.\n";

const ProgramEntry *chosen = nullptr;

#ifndef _WIN32
struct TraceSink {
    FILE *file = nullptr;
    HDC printer = nullptr;
    bool failed = false;
};
TraceSink sink;

void WriteDevice(HDC dc) {
    std::fprintf(sink.file,
                 "{\"op\":\"device\",\"horzres\":%d,\"vertres\":%d,\"logpixelsx\":%d,\"logpixelsy\":%d,"
                 "\"physicalwidth\":%d,\"physicalheight\":%d,\"offsetx\":%d,\"offsety\":%d,"
                 "\"horzsize\":%d,\"vertsize\":%d}\n",
                 GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES), GetDeviceCaps(dc, LOGPIXELSX),
                 GetDeviceCaps(dc, LOGPIXELSY), GetDeviceCaps(dc, PHYSICALWIDTH),
                 GetDeviceCaps(dc, PHYSICALHEIGHT), GetDeviceCaps(dc, PHYSICALOFFSETX),
                 GetDeviceCaps(dc, PHYSICALOFFSETY), GetDeviceCaps(dc, HORZSIZE),
                 GetDeviceCaps(dc, VERTSIZE));
}

void KeepEvent(HDC dc, const win32::DrawEvent &e, void *) {
    const win32::DeviceInfo *info = win32::GetDeviceInfo(dc);
    if (info == nullptr || info->kind != win32::DeviceKind::Printer) return;
    if (sink.printer != dc) {
        sink.printer = dc;
        WriteDevice(dc);
    }
    if (!WriteDrawEvent(e, sink.file)) sink.failed = true;
}

#else
struct TraceSink {
    FILE *file = nullptr;
    HDC printer = nullptr;
    bool failed = false;
};
TraceSink sink;

// The page on `printer` through a DEVMODE asking for dpiX x dpiY, as one
// job of one page; 3 when the context has other resolutions.
int PrintWithDevmode(const char *printer, int dpiX, int dpiY) {
    DEVMODEA mode;
    std::memset(&mode, 0, sizeof mode);
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_PRINTQUALITY | DM_YRESOLUTION;
    mode.dmPrintQuality = static_cast<short>(dpiX);
    mode.dmYResolution = static_cast<short>(dpiY);
    HANDLE handle;
    // A queue the spooler has not yet listed becomes known once opened.
    if (OpenPrinterA(const_cast<char *>(printer), &handle, NULL)) ClosePrinter(handle);
    HDC dc = CreateDCA("WINSPOOL", printer, NULL, &mode);
    if (!dc) return 1;
    if (GetDeviceCaps(dc, LOGPIXELSX) != dpiX || GetDeviceCaps(dc, LOGPIXELSY) != dpiY) {
        std::fprintf(stderr, "sizeprobe-print: the context has %d x %d dpi\n", GetDeviceCaps(dc, LOGPIXELSX),
                     GetDeviceCaps(dc, LOGPIXELSY));
        DeleteDC(dc);
        return 3;
    }
    static char name[80];
    BuildDocumentName(name, sizeof name, ProgramClassName);
    DOCINFOA document;
    std::memset(&document, 0, sizeof document);
    document.cbSize = sizeof document;
    document.lpszDocName = name;
    int status = 1;
    if (StartDocA(dc, &document) > 0) {
        if (StartPage(dc) > 0) {
            PaintProgramPage(chosen, NULL, dc, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES));
            if (EndPage(dc) > 0) status = 0;
        }
        if (EndDoc(dc) <= 0) status = 1;
    }
    DeleteDC(dc);
    return status;
}
#endif

}  // namespace

// The shell's page for the program chosen on the command line.
void PaintTestPage(HWND window, HDC dc, int areaWidth, int areaHeight) {
    PaintProgramPage(chosen, window, dc, areaWidth, areaHeight);
#ifndef _WIN32
    if (sink.file) std::fprintf(sink.file, "{\"op\":\"page\",\"map_mode\":%d}\n", GetMapMode(dc));
#endif
}

int main(int argc, char **argv) {
    std::vector<const ProgramEntry *> programs;
    const char *tracePath = nullptr;
#ifdef _WIN32
    const char *devmodePrinter = nullptr;
    int dpiX = 0, dpiY = 0;
#endif
    static const option options[] = {
        {"program", required_argument, nullptr, 'p'}, {"trace", required_argument, nullptr, 't'},
        {"devmode", required_argument, nullptr, 'd'}, {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'v'},       {nullptr, 0, nullptr, 0}};
    opterr = 0;
    for (int c; (c = getopt_long(argc, argv, "", options, nullptr)) != -1;) {
        switch (c) {
        case 'p': {
            char *end = nullptr;
            errno = 0;
            long n = std::strtol(optarg, &end, 10);
            if (errno || end == optarg || *end || n < 1 || n > 1000) {
                std::fprintf(stderr, "sizeprobe-print: --program %s: not a program number\n%s", optarg,
                             kUsage);
                return 2;
            }
            const ProgramEntry *entry = FindProgram(static_cast<int>(n));
            if (entry == nullptr) {
                std::fprintf(stderr, "sizeprobe-print: there is no program %ld\n", n);
                return 2;
            }
            programs.push_back(entry);
            break;
        }
#ifndef _WIN32
        case 't': tracePath = optarg; break;
#else
        case 'd':
            devmodePrinter = optarg;
            if (optind >= argc || std::sscanf(argv[optind], "%dx%d", &dpiX, &dpiY) != 2 || dpiX < 1 ||
                dpiY < 1 || dpiX > 10000 || dpiY > 10000) {
                std::fprintf(stderr, "sizeprobe-print: --devmode PRINTER XxY\n%s", kUsage);
                return 2;
            }
            ++optind;
            break;
#endif
        case 'h': std::fputs(kUsage, stdout); return 0;
        case 'v': std::fputs("sizeprobe-print 1.0.0\n", stdout); return 0;
        default:
            std::fprintf(stderr, "sizeprobe-print: unknown option %s\n%s", argv[optind - 1], kUsage);
            return 2;
        }
    }
    if (optind < argc || programs.empty()) {
        std::fprintf(stderr, "sizeprobe-print: %s\n%s",
                     programs.empty() ? "--program is needed" : "no arguments are taken", kUsage);
        return 2;
    }
#ifdef _WIN32
    if (devmodePrinter) {
        int worst = 0;
        for (const ProgramEntry *entry : programs) {
            chosen = entry;
            int status = PrintWithDevmode(devmodePrinter, dpiX, dpiY);
            if (status > worst) worst = status;
        }
        return worst;
    }
#else
    if (tracePath) {
        sink.file = std::fopen(tracePath, "w");
        if (!sink.file) {
            std::fprintf(stderr, "sizeprobe-print: cannot write %s: %s\n", tracePath, std::strerror(errno));
            return 2;
        }
        win32::SetDrawTraceHook(KeepEvent, nullptr);
    }
#endif
    BOOL printed = TRUE;
    for (const ProgramEntry *entry : programs) {
        chosen = entry;
        sink.printer = nullptr;
        if (!PrintTestPage(NULL)) printed = FALSE;
    }
#ifndef _WIN32
    win32::SetDrawTraceHook(nullptr, nullptr);
#endif
    if (sink.file && (std::fclose(sink.file) != 0 || sink.failed)) {
        std::fprintf(stderr, "sizeprobe-print: cannot write %s\n", tracePath);
        return 2;
    }
    if (!printed) {
        std::fprintf(stderr, "sizeprobe-print: %s\n", PrintFailureText);
        return 1;
    }
    return 0;
}
