#include "glyph_composite.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "objects.h"

namespace win32 {

namespace {

// Each of the four 8-bit channels of x times a / 255, rounded as the
// compositor rounds (t = c * a + 128; (t + t / 256) / 256), two channels a
// multiplication.
inline uint32_t MulChannels(uint32_t x, uint32_t a) {
    uint32_t lo = (x & 0x00ff00ffu) * a + 0x00800080u;
    lo = ((lo + ((lo >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    uint32_t hi = ((x >> 8) & 0x00ff00ffu) * a + 0x00800080u;
    hi = (hi + ((hi >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
    return lo | hi;
}

// A glyph's position on the pixel grid, rounded as the rasteriser rounds it
// (advances in whole pixels still come with a rounding error of their own).
inline long Whole(double v) { return static_cast<long>(std::floor(v + 0.5)); }

}  // namespace

DeviceBox GlyphInkBox(FontGlyphs &glyphs, const char *text, int length, double x, double y) {
    DeviceBox box{0, 0, 0, 0};
    double pen = x;
    for (int i = 0; i < length; ++i) {
        const CachedGlyph &g = glyphs.ImagedGlyph(static_cast<unsigned char>(text[i]));
        const GlyphImage &im = g.image;
        if (im.width > 0) {
            long left = Whole(pen) + im.left, top = Whole(y) + im.top;
            IncludeBox(&box, DeviceBox{left, top, left + im.width, top + im.height});
        }
        pen += g.advance;
    }
    return box;
}

void CompositeGlyphs(BitmapObject &bitmap, FontGlyphs &glyphs, const char *text, int length, double x,
                     double y, COLORREF color) {
    // The source through each coverage; over the destination through the
    // rest: src * m + dst * (255 - m), channel by channel, never past 255.
    const uint32_t solid = SolidPixel(color);
    uint32_t through[256];
    // Most glyph pixels fall on the background the bitmap was filled with:
    // for it the result depends on the coverage alone.
    const uint32_t background = bitmap.fill.uniform ? bitmap.fill.pixel : SolidPixel(RGB(255, 255, 255));
    uint32_t overBackground[256];
    for (uint32_t m = 0; m < 256; ++m) {
        through[m] = MulChannels(solid, m);
        overBackground[m] = through[m] + MulChannels(background, 255 - m);
    }
    double pen = x;
    for (int i = 0; i < length; ++i) {
        const CachedGlyph &g = glyphs.ImagedGlyph(static_cast<unsigned char>(text[i]));
        const GlyphImage &im = g.image;
        long ox = Whole(pen) + im.left, oy = Whole(y) + im.top;
        pen += g.advance;
        long x0 = std::max(0L, ox), x1 = std::min(static_cast<long>(bitmap.width), ox + im.width);
        long y0 = std::max(0L, oy), y1 = std::min(static_cast<long>(bitmap.height), oy + im.height);
        if (x0 >= x1) continue;
        for (long row = y0; row < y1; ++row) {
            long memoryRow = bitmap.bottomUp ? bitmap.height - 1 - row : row;
            uint32_t *dst =
                reinterpret_cast<uint32_t *>(bitmap.bits + memoryRow * static_cast<long>(bitmap.stride));
            const uint8_t *cover = &im.alpha[static_cast<size_t>(row - oy) * im.width + (x0 - ox)];
            for (long col = x0; col < x1; ++col, ++cover) {
                uint32_t m = *cover;
                if (m == 0) continue;
                uint32_t d = dst[col];
                dst[col] = d == background ? overBackground[m] : through[m] + MulChannels(d, 255 - m);
            }
        }
    }
}

}  // namespace win32
