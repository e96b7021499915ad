// glyph-bench: the compositing of each program's glyphs alone. Each page is
// painted once into a 1280 x 1024 memory bitmap while the lines handed to
// the compositor are recorded; then the bitmap is filled white and the
// recorded lines composited again, timed, N times (the fill untimed).
// Prints the records of tools/bench-report/bench_report.h: per page the
// glyph-box pixels (the pixels of every glyph's image inside the bitmap) and
// the microseconds of each page's compositing; beside it, for comparison,
// the same glyphs through pixman's compositor (a solid source through each
// glyph's a8 mask onto the bitmap, the masks made beforehand), and how many
// pixels the two answers differ in.
//
//   glyph-bench [N]       (default 1000)
#include <windows.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <pixman.h>

#include "bench_report.h"
#include "bitmap_fill.h"
#include "dc.h"
#include "glyph_composite.h"
#include "screen.h"
#include "program_table.h"

namespace {

struct Line {
    win32::FontGlyphs *glyphs;
    std::string text;
    double x, y;
    COLORREF color;
    win32::DeviceBox clip;
};

std::vector<Line> recorded;

// Untimed rounds first, as paint-bench paints a page a few times first.
constexpr int kWarmUp = 5;

// pixman's a8 images need rows of a multiple of four bytes: a padded copy of
// each glyph image, made once.
struct Mask {
    pixman_image_t *image = nullptr;
    std::vector<uint32_t> rows;
};
std::map<const win32::GlyphImage *, Mask> masks;

pixman_image_t *MaskOf(const win32::GlyphImage &im) {
    Mask &m = masks[&im];
    if (m.image) return m.image;
    int stride = (im.width + 3) / 4 * 4;
    m.rows.assign(static_cast<size_t>(stride / 4) * im.height, 0);
    auto *bytes = reinterpret_cast<uint8_t *>(m.rows.data());
    for (int y = 0; y < im.height; ++y)
        std::memcpy(bytes + y * stride, &im.alpha[size_t(y) * im.width], size_t(im.width));
    m.image = pixman_image_create_bits(PIXMAN_a8, im.width, im.height, m.rows.data(), stride);
    return m.image;
}

// The recorded lines through pixman, glyph by glyph as the layer draws them.
void CompositeWithPixman(pixman_image_t *dst) {
    for (const Line &line : recorded) {
        pixman_color_t c{uint16_t(GetRValue(line.color) * 257), uint16_t(GetGValue(line.color) * 257),
                         uint16_t(GetBValue(line.color) * 257), 0xffff};
        pixman_image_t *solid = pixman_image_create_solid_fill(&c);
        double pen = line.x;
        for (unsigned char ch : line.text) {
            const win32::CachedGlyph &g = line.glyphs->ImagedGlyph(ch);
            const win32::GlyphImage &im = g.image;
            if (im.width > 0) {
                int ox = int(std::floor(pen + 0.5)) + im.left, oy = int(std::floor(line.y + 0.5)) + im.top;
                pixman_image_composite32(PIXMAN_OP_OVER, solid, MaskOf(im), dst, 0, 0, 0, 0, ox, oy, im.width,
                                         im.height);
            }
            pen += g.advance;
        }
        pixman_image_unref(solid);
    }
}

void Record(win32::FontGlyphs &glyphs, const char *text, int length, double x, double y, COLORREF color,
            const win32::DeviceBox &clip) {
    recorded.push_back(Line{&glyphs, std::string(text, static_cast<size_t>(length)), x, y, color, clip});
}

long GlyphBoxPixels(const win32::BitmapObject &b) {
    long pixels = 0;
    for (const Line &line : recorded) {
        double pen = line.x;
        for (unsigned char c : line.text) {
            const win32::CachedGlyph &g = line.glyphs->ImagedGlyph(c);
            long ox = static_cast<long>(std::floor(pen + 0.5)) + g.image.left;
            long oy = static_cast<long>(std::floor(line.y + 0.5)) + g.image.top;
            win32::DeviceBox box =
                win32::Intersect(win32::DeviceBox{ox, oy, ox + g.image.width, oy + g.image.height},
                                 win32::DeviceBox{0, 0, b.width, b.height});
            pixels += (box.right - box.left) * (box.bottom - box.top);
            pen += g.advance;
        }
    }
    return pixels;
}

}  // namespace

static const char UsageText[] =
    "usage: glyph-bench [--help | --version | N]\n"
    "Times the compositing of each program's page's glyphs alone, N rounds a page\n"
    "(1 to 1000000; default 1000), beside pixman's compositor given the same glyphs.\n";

static int Usage(const char *complaint, const char *what) {
    std::fprintf(stderr, "glyph-bench: %s: %s\n%s", complaint, what, UsageText);
    return 2;
}

// The rounds, or -1 when --help or --version answered, or -2 after a usage
// error.
static int ReadCommandLine(int argc, char **argv) {
    int rounds = 1000;
    bool counted = false;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            std::fputs(UsageText, stdout);
            return -1;
        }
        if (std::strcmp(arg, "--version") == 0 || std::strcmp(arg, "-V") == 0) {
            std::printf("glyph-bench %s\n", SP_VERSION);
            return -1;
        }
        if (arg[0] == '-' && arg[1] != '\0') return Usage("unknown option", arg), -2;
        if (counted) return Usage("one N argument at most", arg), -2;
        char *end;
        long n = std::strtol(arg, &end, 10);
        if (end == arg || *end || n < 1 || n > 1000000)
            return Usage("N wants a count from 1 to 1000000", arg), -2;
        rounds = static_cast<int>(n);
        counted = true;
    }
    return rounds;
}

int main(int argc, char **argv) {
    int rounds = ReadCommandLine(argc, argv);
    if (rounds == -1) return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    if (rounds < 0) return 2;
    const int width = 1280, height = 1024;
    // A screen's bitmap, as the programs' windows draw on: one compatible
    // with a fresh memory context would have one bit a pixel.
    HDC screen = win32::CreateDeviceContext(win32::GetScreenDeviceInfo());
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    SelectObject(dc, bitmap);
    auto object = win32::FindAs<win32::BitmapObject>(bitmap, win32::ObjectKind::Bitmap);
    std::vector<double> times(static_cast<size_t>(rounds));
    for (int i = 0; i < ProgramCount; ++i) {
        const ProgramEntry *program = &ProgramTable[i];
        PatBlt(dc, 0, 0, width, height, WHITENESS);
        recorded.clear();
        win32::SetCompositeObserver(Record);
        int saved = SaveDC(dc);
        PaintProgramPage(program, nullptr, dc, width, height);
        RestoreDC(dc, saved);
        win32::SetCompositeObserver(nullptr);
        char what[32];
        std::snprintf(what, sizeof what, "page %d", program->number);
        BenchInfo("glyph-box pixels", "%s %ld", what, GlyphBoxPixels(*object));
        for (int k = -kWarmUp; k < rounds; ++k) {
            win32::FillBitmap(*object, win32::DeviceBox{0, 0, width, height},
                              win32::SolidPixel(RGB(255, 255, 255)));
            auto start = std::chrono::steady_clock::now();
            for (const Line &line : recorded)
                win32::CompositeGlyphs(*object, *line.glyphs, line.text.data(),
                                       static_cast<int>(line.text.size()), line.x, line.y, line.color,
                                       line.clip);
            if (k >= 0)
                times[size_t(k)] =
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                        .count();
        }
        BenchTimes("glyphs", what, times.data(), rounds);
        std::vector<uint32_t> ours(reinterpret_cast<uint32_t *>(object->bits),
                                   reinterpret_cast<uint32_t *>(object->bits) + width * height);

        pixman_image_t *dst = pixman_image_create_bits(
            PIXMAN_x8r8g8b8, width, height, reinterpret_cast<uint32_t *>(object->bits), object->stride);
        for (int k = -kWarmUp; k < rounds; ++k) {
            // pixman records nothing drawn: the whole bitmap filled again.
            win32::NoteDrawnAll(*object);
            win32::FillBitmap(*object, win32::DeviceBox{0, 0, width, height},
                              win32::SolidPixel(RGB(255, 255, 255)));
            auto start = std::chrono::steady_clock::now();
            CompositeWithPixman(dst);
            if (k >= 0)
                times[size_t(k)] =
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                        .count();
        }
        pixman_image_unref(dst);
        win32::NoteDrawnAll(*object);  // the next page's fill is whole
        BenchTimes("glyphs pixman", what, times.data(), rounds);
        long differ = 0;
        const uint32_t *theirs = reinterpret_cast<const uint32_t *>(object->bits);
        for (size_t p = 0; p < ours.size(); ++p) differ += (ours[p] & 0xffffff) != (theirs[p] & 0xffffff);
        BenchInfo("pixman differs", "%s %ld px", what, differ);
    }
    DeleteDC(dc);
    DeleteObject(bitmap);
    DeleteDC(screen);
    return 0;
}
