#include "glyph_composite.h"

#include <algorithm>
#include <cstdint>

#include "objects.h"

namespace win32 {

namespace {

// a * b / 255, rounded as the compositor rounds.
inline uint32_t Mul(uint32_t a, uint32_t b) {
    uint32_t t = a * b + 0x80;
    return (t + (t >> 8)) >> 8;
}

}  // namespace

DeviceBox GlyphInkBox(FontGlyphs &glyphs, const char *text, int length, long x, long y) {
    DeviceBox box{0, 0, 0, 0};
    bool any = false;
    double pen = static_cast<double>(x);
    for (int i = 0; i < length; ++i) {
        const CachedGlyph &g = glyphs.ImagedGlyph(static_cast<unsigned char>(text[i]));
        const GlyphImage &im = g.image;
        if (im.width > 0) {
            long left = static_cast<long>(pen) + im.left, top = y + im.top;
            DeviceBox b{left, top, left + im.width, top + im.height};
            if (!any) {
                box = b;
                any = true;
            } else {
                box.left = std::min(box.left, b.left);
                box.top = std::min(box.top, b.top);
                box.right = std::max(box.right, b.right);
                box.bottom = std::max(box.bottom, b.bottom);
            }
        }
        pen += g.advance;
    }
    return box;
}

void CompositeGlyphs(BitmapObject &bitmap, FontGlyphs &glyphs, const char *text, int length, long x, long y,
                     COLORREF color) {
    const uint32_t src[4] = {GetBValue(color), GetGValue(color), GetRValue(color), 255};
    const uint32_t solid = SolidPixel(color);
    double pen = static_cast<double>(x);
    for (int i = 0; i < length; ++i) {
        const CachedGlyph &g = glyphs.ImagedGlyph(static_cast<unsigned char>(text[i]));
        const GlyphImage &im = g.image;
        long ox = static_cast<long>(pen) + im.left, oy = y + im.top;
        pen += g.advance;
        long x0 = std::max(0L, ox), x1 = std::min(static_cast<long>(bitmap.width), ox + im.width);
        long y0 = std::max(0L, oy), y1 = std::min(static_cast<long>(bitmap.height), oy + im.height);
        for (long row = y0; row < y1; ++row) {
            long memoryRow = bitmap.bottomUp ? bitmap.height - 1 - row : row;
            uint32_t *dst =
                reinterpret_cast<uint32_t *>(bitmap.bits + memoryRow * static_cast<long>(bitmap.stride));
            const uint8_t *cover = &im.alpha[static_cast<size_t>(row - oy) * im.width + (x0 - ox)];
            for (long col = x0; col < x1; ++col, ++cover) {
                uint32_t m = *cover;
                if (m == 0) continue;
                if (m == 255) {
                    dst[col] = solid;
                    continue;
                }
                uint32_t d = dst[col], out = 0;
                for (int c = 0; c < 4; ++c) {
                    uint32_t dc = (d >> (8 * c)) & 0xff;
                    out |= (Mul(src[c], m) + Mul(dc, 255 - m)) << (8 * c);
                }
                dst[col] = out;
            }
        }
    }
}

}  // namespace win32
