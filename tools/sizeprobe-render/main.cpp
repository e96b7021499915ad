// sizeprobe-render: draws one program's page into a memory context and
// writes it as a PNG, optionally with a trace of every text and line drawn.
#include <windows.h>

#include <cairo.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "device.h"
#include "program_table.h"
#include "png_writer.h"
#include "trace.h"

namespace {

const char kUsage[] =
    "usage: sizeprobe-render --program N [--width W] [--height H] [--dpi D]\n"
    "                        [--physical-mm WxH] --png FILE [--trace FILE]\n"
    "  W x H pixels (default 800 x 600) at D pixels per inch (default 96).\n"
    "  --physical-mm gives the device's size in whole millimetres; by default it\n"
    "  is the size at D pixels per inch, which is exact (physical resolution\n"
    "  equal to D) when W and H are multiples of 10*D/gcd(10*D, 254) pixels:\n"
    "  480 at 96 dpi, 600 at 120, 1500 at 300, 3000 at 600. Other sizes get the\n"
    "  nearest whole millimetre.\n";

// The millimetres that `pixels` span at `dpi`, the nearest whole number
// (exact whenever pixels * 25.4 / dpi is whole), at least 1.
int WholeMillimetres(int pixels, int dpi) {
    long long tenths = static_cast<long long>(pixels) * 254;  // tenths of a millimetre, times dpi
    long long perMm = static_cast<long long>(dpi) * 10;
    return static_cast<int>(std::max(1LL, (tenths + perMm / 2) / perMm));
}

// The largest page side and resolution drawn, said in --help and in the
// refusal of a value beyond them.
const int kMaxSide = 16384, kMaxDpi = 10000;
const char kLimits[] = "limits: --width and --height 1 to 16384 pixels, --dpi 1 to 10000\n";

std::string RangeOf(const std::string &option) {
    if (option == "--width" || option == "--height") return " (1 to " + std::to_string(kMaxSide) + ")";
    if (option == "--dpi") return " (1 to " + std::to_string(kMaxDpi) + ")";
    return "";
}

// True when path can be written: opening it for appending changes nothing
// in a file that is there, and a file that was not there goes again.
bool CanWrite(const char *path) {
    struct stat st;
    bool existed = stat(path, &st) == 0;
    FILE *file = std::fopen(path, "ab");
    if (!file) return false;
    std::fclose(file);
    if (!existed) std::remove(path);
    return true;
}

bool ParseInt(const char *text, long low, long high, int *out) {
    if (!text || !*text) return false;
    errno = 0;
    char *end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (errno || *end || v < low || v > high) return false;
    *out = static_cast<int>(v);
    return true;
}

bool ParseSize(const char *text, int *x, int *y) {
    if (!text) return false;
    const char *sep = std::strchr(text, 'x');
    if (!sep) return false;
    std::string first(text, sep);
    return ParseInt(first.c_str(), 1, 1000000, x) && ParseInt(sep + 1, 1, 1000000, y);
}

std::string JsonString(const std::string &s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char u[8];
            std::snprintf(u, sizeof u, "\\u%04x", c);  // the byte as Latin-1
            out += u;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

void WriteEvent(HDC, const win32::DrawEvent &e, void *data) {
    auto *file = static_cast<FILE *>(data);
    if (e.kind == win32::DrawEvent::Text) {
        std::fprintf(file,
                     "{\"op\":\"text\",\"x\":%d,\"y\":%d,\"text\":%s,\"device\":[%d,%d],"
                     "\"face\":%s,\"ppem\":%d,\"advance\":%d}\n",
                     e.from.x, e.from.y, JsonString(e.text).c_str(), e.deviceFrom.x, e.deviceFrom.y,
                     JsonString(e.face).c_str(), e.ppem, e.advance);
    } else {
        std::fprintf(file,
                     "{\"op\":\"line\",\"x\":%d,\"y\":%d,\"x2\":%d,\"y2\":%d,"
                     "\"device\":[%d,%d],\"device2\":[%d,%d]}\n",
                     e.from.x, e.from.y, e.to.x, e.to.y, e.deviceFrom.x, e.deviceFrom.y, e.deviceTo.x,
                     e.deviceTo.y);
    }
}

int Fail(const char *message, const char *detail = nullptr) {
    std::fprintf(stderr, "sizeprobe-render: %s%s%s\n", message, detail ? " " : "", detail ? detail : "");
    return 2;
}

}  // namespace

int main(int argc, char **argv) {
    int program = 0, width = 800, height = 600, dpi = 96, mmX = 0, mmY = 0;
    const char *png = nullptr, *tracePath = nullptr;
    // Every option takes a value: the arguments go in pairs.
    for (int i = 1; i < argc; i += 2) {
        std::string a = argv[i];
        const char *v = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = true;
        if (a == "--program")
            ok = ParseInt(v, 1, 1000, &program);
        else if (a == "--width")
            ok = ParseInt(v, 1, kMaxSide, &width);
        else if (a == "--height")
            ok = ParseInt(v, 1, kMaxSide, &height);
        else if (a == "--dpi")
            ok = ParseInt(v, 1, kMaxDpi, &dpi);
        else if (a == "--physical-mm")
            ok = ParseSize(v, &mmX, &mmY);
        else if (a == "--png")
            ok = (png = v) != nullptr;
        else if (a == "--trace")
            ok = (tracePath = v) != nullptr;
        else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::fputs(kLimits, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "sizeprobe-render: unknown option %s\n%s", a.c_str(), kUsage);
            return 2;
        }
        if (!ok) {
            std::fprintf(stderr, "sizeprobe-render: bad or missing value for %s%s\n%s", a.c_str(),
                         RangeOf(a).c_str(), kUsage);
            return 2;
        }
    }
    if (!program || !png) {
        std::fputs(kUsage, stderr);
        return 2;
    }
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
        mmX = WholeMillimetres(width, dpi);
        mmY = WholeMillimetres(height, dpi);
    }

    // Both outputs are known to be writable before anything is drawn.
    if (!CanWrite(png)) return Fail("cannot write", png);
    FILE *trace = nullptr;
    if (tracePath) {
        trace = std::fopen(tracePath, "w");
        if (!trace) return Fail("cannot write", tracePath);
    }

    // The device the page is drawn for, then an ordinary memory context and
    // DIB section compatible with it.
    win32::DeviceInfo device{win32::DeviceKind::Display, width, height, dpi, dpi, mmX, mmY};
    HDC reference = win32::CreateDeviceContext(device);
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

    if (trace) win32::SetDrawTraceHook(WriteEvent, trace);
    PaintProgramPage(entry, NULL, dc, width, height);
    win32::SetDrawTraceHook(nullptr, nullptr);

    // The encoder was half of a run: zlib's fastest level, 1, keeps these
    // pages' files within 1.25 times the default level's size (0 stores
    // them whole, a hundred times larger).
    bool written = WritePng(png, static_cast<const unsigned char *>(bits), width, height, width * 4, 1);

    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    DeleteObject(bitmap);
    DeleteDC(reference);
    if (trace && std::fclose(trace) != 0) return Fail("cannot write", tracePath);
    if (!written) return Fail("cannot write", png);
    return 0;
}
