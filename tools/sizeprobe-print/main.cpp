// sizeprobe-print: prints one program's page through the shell's own print
// command (PrintTestPage) on the default printer of the profile, with no
// window and no display, and optionally writes the layer's trace of what was
// drawn on the printer's context.
#include <windows.h>

#include <win32/headless.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <getopt.h>

#include "draw_trace.h"
#include "program_table.h"
#include "shell.h"
#include "vellum.h"

namespace {

const char kUsage[] =
    "usage: sizeprobe-print --program N [--trace FILE]\n"
    "  Prints program N's page once on the default printer, as the program's\n"
    "  Print command does (the profile's \"windows\" \"device\" entry, else\n"
    "  the CUPS default destination), without a window.\n"
    "  --trace writes the printer context's facts as a first JSON line\n"
    "  (op \"device\"), then a line per text and line drawn on it, as\n"
    "  sizeprobe-render --trace does, in printer dots; a line per page\n"
    "  (op \"page\") gives the mapping mode the page left.\n"
    "  --help, --version. Exit status 0 when the job was printed, 1 when the\n"
    "  print failed, 2 on a usage error or when the trace cannot be written.\n";

const ProgramEntry *chosen = nullptr;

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

}  // namespace

// The shell's page for the program chosen on the command line.
void PaintTestPage(HWND window, HDC dc, int areaWidth, int areaHeight) {
    PaintProgramPage(chosen, window, dc, areaWidth, areaHeight);
    if (sink.file) std::fprintf(sink.file, "{\"op\":\"page\",\"map_mode\":%d}\n", GetMapMode(dc));
}

int main(int argc, char **argv) {
    int program = 0;
    const char *tracePath = nullptr;
    static const option options[] = {{"program", required_argument, nullptr, 'p'},
                                     {"trace", required_argument, nullptr, 't'},
                                     {"help", no_argument, nullptr, 'h'},
                                     {"version", no_argument, nullptr, 'v'},
                                     {nullptr, 0, nullptr, 0}};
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
            program = static_cast<int>(n);
            break;
        }
        case 't': tracePath = optarg; break;
        case 'h': std::fputs(kUsage, stdout); return 0;
        case 'v': std::fputs("sizeprobe-print 1.0.0\n", stdout); return 0;
        default:
            std::fprintf(stderr, "sizeprobe-print: unknown option %s\n%s", argv[optind - 1], kUsage);
            return 2;
        }
    }
    if (optind < argc || program == 0) {
        std::fprintf(stderr, "sizeprobe-print: %s\n%s",
                     program ? "no arguments are taken" : "--program is needed", kUsage);
        return 2;
    }
    chosen = FindProgram(program);
    if (chosen == nullptr) {
        std::fprintf(stderr, "sizeprobe-print: there is no program %d\n", program);
        return 2;
    }
    if (tracePath) {
        sink.file = std::fopen(tracePath, "w");
        if (!sink.file) {
            std::fprintf(stderr, "sizeprobe-print: cannot write %s: %s\n", tracePath, std::strerror(errno));
            return 2;
        }
        win32::SetDrawTraceHook(KeepEvent, nullptr);
    }
    BOOL printed = PrintTestPage(NULL);
    win32::SetDrawTraceHook(nullptr, nullptr);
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
