// sizeprobe-render: draws one program's page into a memory context and
// writes it as a PNG, optionally with a trace of every text and line drawn.
#include <windows.h>

#include <cairo.h>
#include <win32/headless.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <getopt.h>

#include "draw_trace.h"
#include "drawn_pen.h"
#include "output_file.h"
#include "page_face.h"
#include "page_options.h"
#include "png_writer.h"
#include "program_table.h"
#include "zoom.h"

namespace {

const char kUsage[] =
    "usage: sizeprobe-render --program N [--width W] [--height H] [--dpi D|XxY]\n"
    "                        [--physical-mm WxH] [--face NAME] --png FILE [--trace FILE [--ink-advance]]\n"
    "                        [--zoom LINE --zoom-png FILE [--zoom-scale K]]\n"
    "       sizeprobe-render --zoom-image PNG --zoom-cell L,B,A,D,IL,ADV --zoom-png FILE\n"
    "                        [--zoom-scale K]\n"
    "  W x H pixels (default 800 x 600) at D pixels per inch (default 96), or\n"
    "  X across and Y down (--dpi 600x300: a device whose pixels are twice as\n"
    "  tall as wide, as on such a printer).\n"
    "  --physical-mm gives the device's size in whole millimetres; by default it\n"
    "  is the size at the resolution, which is exact (physical resolution\n"
    "  equal to D) when W and H are multiples of 10*D/gcd(10*D, 254) pixels:\n"
    "  480 at 96 dpi, 600 at 120, 1500 at 300, 3000 at 600. Other sizes get the\n"
    "  nearest whole millimetre.\n"
    "  --face draws the page in another face than \"Times New Roman Bold\".\n"
    "  --trace writes a JSON line per text and line drawn; a text's has its\n"
    "  realised pixels per em, advance, ascent, descent, internal leading and\n"
    "  average width, and its origin (left edge, baseline), in device pixels;\n"
    "  where the em is not as many pixels across as down, ppem_x gives the\n"
    "  pixels across (ppem is the pixels down); text turned by its escapement\n"
    "  or the world transform has angle, its baseline's angle on the device in\n"
    "  degrees counter-clockwise. --ink-advance adds to each text's line\n"
    "  ink_advance, the pen's travel across it read from its ink (the text drawn\n"
    "  again on the page alone and followed by a marker, then put back).\n"
    "  --zoom LINE magnifies the page's text number LINE (from 0, in the order\n"
    "  drawn) K times (default 12, 2 to 64) on the pixel grid into --zoom-png,\n"
    "  with its ascent, em top, baseline, descent and advance drawn over it.\n"
    "  --zoom-image does the same for another picture (another build's page),\n"
    "  the text's cell given as left, baseline, ascent, descent, internal\n"
    "  leading and advance in its pixels (then, optionally, ppem and ppem_x).\n"
    "  Each output is written whole or not at all: a failed write leaves the\n"
    "  file that was at its path. Two outputs may not share a path.\n"
    "  --help, --version. Exit status 0, or 2 on a usage error or a failure.\n";

const char kVersion[] = "sizeprobe-render 1.0.0\n";

// The largest page side and resolution drawn, said in --help and in the
// refusal of a value beyond them.
const int kMaxSide = 16384, kMaxDpi = 10000;
const char kLimits[] = "limits: --width and --height 1 to 16384 pixels, --dpi 1 to 10000 on each axis\n";

std::string RangeOf(const std::string &option) {
    if (option == "--width" || option == "--height") return " (1 to " + std::to_string(kMaxSide) + ")";
    if (option == "--dpi") return " (1 to " + std::to_string(kMaxDpi) + ")";
    return "";
}

int Fail(const char *message, const char *detail = nullptr) {
    std::fprintf(stderr, "sizeprobe-render: %s%s%s\n", message, detail ? " " : "", detail ? detail : "");
    return 2;
}

// An output that could not be written, and why.
int CannotWrite(const char *path, const std::string &reason) {
    std::fprintf(stderr, "sizeprobe-render: cannot write %s: %s\n", path, reason.c_str());
    return 2;
}

// A usage error: what was wrong, then the usage, on stderr.
int Usage(const std::string &message) {
    std::fprintf(stderr, "sizeprobe-render: %s\n%s", message.c_str(), kUsage);
    return 2;
}

// What the trace hook gathers: the file it writes, and the texts drawn when
// one of them is to be magnified.
struct TraceSink {
    OutputFile *file = nullptr;
    std::vector<win32::DrawEvent> texts;
    bool inked = false;      // the drawn pen is read from the ink
    bool measuring = false;  // the texts drawn meanwhile are the measure's own
};

void KeepEvent(HDC dc, const win32::DrawEvent &e, void *data) {
    auto *sink = static_cast<TraceSink *>(data);
    if (sink->measuring) return;
    std::string more;
    if (e.kind == win32::DrawEvent::Text) {
        // The request: the font as the page selected it.
        LOGFONTA font;
        if (GetObjectA(GetCurrentObject(dc, OBJ_FONT), sizeof font, &font))
            more = ",\"lf\":[" + std::to_string(font.lfHeight) + "," + std::to_string(font.lfWidth) + "]";
        int ink = 0;
        sink->measuring = true;
        bool inked = sink->inked && DrawnPenAdvance(dc, e.from.x, e.from.y, e.text.data(),
                                                    static_cast<int>(e.text.size()), &ink);
        sink->measuring = false;
        if (inked) more += ",\"ink_advance\":" + std::to_string(ink);
    }
    if (sink->file && !WriteDrawEvent(e, sink->file->stream(), more)) sink->file->NoteFailure(errno);
    if (e.kind == win32::DrawEvent::Text) sink->texts.push_back(e);
}

// Magnifies a picture given as a PNG file.
int ZoomImage(const char *image, const ZoomCell &cell, const char *out, int scale) {
    cairo_surface_t *s = cairo_image_surface_create_from_png(image);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return Fail("cannot read", image);
    }
    cairo_surface_flush(s);
    if (!ZoomFits(cell, scale)) {
        cairo_surface_destroy(s);
        return Fail("the zoom would be too large:", out);
    }
    OutputFile file;
    std::string why;
    if (!file.Open(out, &why)) {
        cairo_surface_destroy(s);
        return CannotWrite(out, why);
    }
    if (!WriteZoom(file.stream(), cairo_image_surface_get_data(s), cairo_image_surface_get_width(s),
                   cairo_image_surface_get_height(s), cairo_image_surface_get_stride(s), cell, scale))
        file.NoteFailure(errno);
    cairo_surface_destroy(s);
    return file.Commit(&why) ? 0 : CannotWrite(out, why);
}

}  // namespace

int main(int argc, char **argv) {
    int program = 0, width = 800, height = 600, dpiX = 96, dpiY = 96, mmX = 0, mmY = 0, zoomLine = -1,
        zoomScale = 12;
    const char *png = nullptr, *tracePath = nullptr, *face = nullptr, *zoomPng = nullptr;
    const char *zoomImage = nullptr;
    ZoomCell zoomCell;
    bool haveCell = false, inkPen = false;
    enum {
        kProgram = 256,
        kWidth,
        kHeight,
        kDpi,
        kPhysical,
        kPng,
        kTrace,
        kFace,
        kZoom,
        kZoomPng,
        kZoomScale,
        kZoomImage,
        kZoomCell,
        kInkAdvance,
        kHelp,
        kVersionOpt
    };
    static const option kOptions[] = {
        {"program", required_argument, nullptr, kProgram},
        {"width", required_argument, nullptr, kWidth},
        {"height", required_argument, nullptr, kHeight},
        {"dpi", required_argument, nullptr, kDpi},
        {"physical-mm", required_argument, nullptr, kPhysical},
        {"png", required_argument, nullptr, kPng},
        {"trace", required_argument, nullptr, kTrace},
        {"face", required_argument, nullptr, kFace},
        {"zoom", required_argument, nullptr, kZoom},
        {"zoom-png", required_argument, nullptr, kZoomPng},
        {"zoom-scale", required_argument, nullptr, kZoomScale},
        {"zoom-image", required_argument, nullptr, kZoomImage},
        {"zoom-cell", required_argument, nullptr, kZoomCell},
        {"ink-advance", no_argument, nullptr, kInkAdvance},
        {"help", no_argument, nullptr, kHelp},
        {"version", no_argument, nullptr, kVersionOpt},
        {nullptr, 0, nullptr, 0},
    };
    opterr = 0;  // the refusals below say what was wrong, with the usage
    int c;
    // "+": options end at the first operand; there are no operands.
    while ((c = getopt_long(argc, argv, "+:h", kOptions, nullptr)) != -1) {
        const char *name = c >= kProgram && c <= kVersionOpt ? kOptions[c - kProgram].name : "";
        bool ok = true;
        switch (c) {
        case kProgram: ok = ParseInt(optarg, 1, 1000, &program); break;
        case kWidth: ok = ParseInt(optarg, 1, kMaxSide, &width); break;
        case kHeight: ok = ParseInt(optarg, 1, kMaxSide, &height); break;
        case kDpi: ok = ParseResolution(optarg, kMaxDpi, &dpiX, &dpiY); break;
        case kPhysical: ok = ParseSize(optarg, &mmX, &mmY); break;
        case kPng: png = optarg; break;
        case kTrace: tracePath = optarg; break;
        case kFace: ok = *(face = optarg) != '\0'; break;
        case kZoom: ok = ParseInt(optarg, 0, 100000, &zoomLine); break;
        case kZoomPng: zoomPng = optarg; break;
        case kZoomScale: ok = ParseInt(optarg, 2, 64, &zoomScale); break;
        case kZoomImage: zoomImage = optarg; break;
        case kZoomCell: ok = haveCell = ParseZoomCell(optarg, &zoomCell); break;
        case kInkAdvance: inkPen = true; break;
        case 'h':
        case kHelp:
            std::fputs(kUsage, stdout);
            std::fputs(kLimits, stdout);
            return 0;
        case kVersionOpt: std::fputs(kVersion, stdout); return 0;
        case ':': return Usage(std::string("missing value for ") + argv[optind - 1]);
        default: return Usage(std::string("unknown option ") + argv[optind - 1]);
        }
        if (!ok) {
            std::string option = std::string("--") + name;
            return Usage("bad value for " + option + RangeOf(option));
        }
    }
    if (optind < argc) return Usage(std::string("unexpected argument ") + argv[optind]);
    if (zoomImage) {
        if (!haveCell || !zoomPng) return Usage("--zoom-image needs --zoom-cell and --zoom-png");
        return ZoomImage(zoomImage, zoomCell, zoomPng, zoomScale);
    }
    if ((zoomLine >= 0) != (zoomPng != nullptr)) return Usage("--zoom and --zoom-png go together");
    if (!program || !png) return Usage("--program and --png are needed");
    // Each output is a file of its own: one written over another is lost.
    const std::pair<const char *, const char *> outputs[] = {
        {"--png", png}, {"--trace", tracePath}, {"--zoom-png", zoomPng}};
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = i + 1; j < 3; ++j)
            if (outputs[i].second && outputs[j].second && SamePath(outputs[i].second, outputs[j].second))
                return Usage(std::string(outputs[i].first) + " and " + outputs[j].first +
                             " name the same file " + outputs[j].second);
    const ProgramEntry *entry = FindProgram(program);
    if (!entry) {
        std::string known;
        for (int i = 0; i < ProgramCount; ++i)
            known += (i ? ", " : "") + std::to_string(ProgramTable[i].number);
        std::fprintf(stderr, "sizeprobe-render: program %d has no page here (known: %s)\n", program,
                     known.c_str());
        return 2;
    }
    // By default the physical size at which physical and logical resolution agree.
    if (!mmX) {
        mmX = WholeMillimetres(width, dpiX);
        mmY = WholeMillimetres(height, dpiY);
    }

    // Every output can be made before anything is drawn; each is written
    // beside its path and put in place only when whole.
    OutputFile pngFile, traceFile, zoomFile;
    std::string why;
    if (!pngFile.Open(png, &why)) return CannotWrite(png, why);
    if (tracePath && !traceFile.Open(tracePath, &why)) return CannotWrite(tracePath, why);
    if (zoomPng && !zoomFile.Open(zoomPng, &why)) return CannotWrite(zoomPng, why);
    TraceSink sink;
    if (tracePath) sink.file = &traceFile;
    sink.inked = tracePath && inkPen;

    // The device the page is drawn for, then an ordinary memory context and
    // DIB section compatible with it.
    HDC reference = win32::CreateHeadlessDC(width, height, dpiX, dpiY, mmX, mmY);
    if (!reference) return Fail("cannot make a device of that size");
    HDC dc = CreateCompatibleDC(reference);
    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    if (!bitmap) return Fail("cannot make a bitmap of that size");
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, width, height, WHITENESS);

    if (face) SetPageFaceName(face);
    PagePixels pagePixels = {static_cast<unsigned char *>(bits), width, height, width * 4, 4, TRUE};
    if (sink.inked) DrawnPenBegin(&pagePixels);
    if (tracePath || zoomPng) win32::SetDrawTraceHook(KeepEvent, &sink);
    PaintProgramPage(entry, NULL, dc, width, height);
    win32::SetDrawTraceHook(nullptr, nullptr);
    DrawnPenEnd();

    // The encoder was half of a run: zlib's fastest level, 1, keeps these
    // pages' files within 1.25 times the default level's size (0 stores
    // them whole, a hundred times larger).
    if (!WritePng(pngFile.stream(), static_cast<const unsigned char *>(bits), width, height, width * 4, 1))
        pngFile.NoteFailure(errno);
    bool zoomed = true;
    if (zoomPng) {
        if (zoomLine >= static_cast<int>(sink.texts.size())) {
            std::fprintf(stderr, "sizeprobe-render: --zoom %d: the page draws %zu texts\n", zoomLine,
                         sink.texts.size());
            zoomed = false;
        } else {
            const win32::DrawEvent &e = sink.texts[static_cast<size_t>(zoomLine)];
            ZoomCell cell{e.origin.x,        e.origin.y, e.ascent, e.descent,
                          e.internalLeading, e.advance,  e.ppem,   e.ppemX};
            if (!ZoomFits(cell, zoomScale)) {
                std::fprintf(stderr, "sizeprobe-render: the zoom would be too large: %s\n", zoomPng);
                zoomed = false;
            } else if (!WriteZoom(zoomFile.stream(), static_cast<const unsigned char *>(bits), width, height,
                                  width * 4, cell, zoomScale)) {
                zoomFile.NoteFailure(errno);
            }
        }
    }

    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    DeleteObject(bitmap);
    DeleteDC(reference);
    // Every file whole on the disk first, then all of them put in place.
    if (!pngFile.Finish(&why)) return CannotWrite(png, why);
    if (tracePath && !traceFile.Finish(&why)) return CannotWrite(tracePath, why);
    if (zoomPng && zoomed && !zoomFile.Finish(&why)) return CannotWrite(zoomPng, why);
    if (!pngFile.Commit(&why)) return CannotWrite(png, why);
    if (tracePath && !traceFile.Commit(&why)) return CannotWrite(tracePath, why);
    if (zoomPng && zoomed && !zoomFile.Commit(&why)) return CannotWrite(zoomPng, why);
    return zoomed ? 0 : 2;
}
