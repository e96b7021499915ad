#include "glyph_composite.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "objects.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

inline uint32_t Over(uint32_t d, uint32_t solid, uint32_t m) {
    return MulChannels(solid, m) + MulChannels(d, 255 - m);
}

// A glyph's position on the pixel grid, rounded as the rasteriser rounds it
// (advances in whole pixels still come with a rounding error of their own).
inline long Whole(double v) { return static_cast<long>(std::floor(v + 0.5)); }

#if defined(__SSE2__)
// Sixteen-bit lanes a * b / 255, rounded: (t + 128) * 257 / 65536 is the
// same as the scalar form for every t below 65536.
inline __m128i Mul16(__m128i a, __m128i b) {
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(0x80));
    return _mm_mulhi_epu16(t, _mm_set1_epi16(0x101));
}
#endif

}  // namespace

void CompositeSpan(uint32_t *dst, const uint8_t *cover, long count, uint32_t solid) {
    long i = 0;
#if defined(__SSE2__)
    // Four pixels at a time; a glyph's box is largely empty or fully inked.
    const __m128i zero = _mm_setzero_si128();
    const __m128i mask255 = _mm_set1_epi16(0xff);
    const __m128i solid4 = _mm_set1_epi32(static_cast<int>(solid));
    const __m128i src = _mm_unpacklo_epi8(solid4, zero);  // two pixels' channels
    for (; i + 4 <= count; i += 4) {
        uint32_t c;
        std::memcpy(&c, cover + i, 4);
        if (c == 0) continue;
        __m128i *p = reinterpret_cast<__m128i *>(dst + i);
        if (c == 0xffffffffu) {
            _mm_storeu_si128(p, solid4);
            continue;
        }
        __m128i m = _mm_cvtsi32_si128(static_cast<int>(c));
        m = _mm_unpacklo_epi8(m, m);
        m = _mm_unpacklo_epi16(m, m);  // each coverage on its pixel's four bytes
        __m128i mLo = _mm_unpacklo_epi8(m, zero), mHi = _mm_unpackhi_epi8(m, zero);
        __m128i d = _mm_loadu_si128(p);
        __m128i dLo = _mm_unpacklo_epi8(d, zero), dHi = _mm_unpackhi_epi8(d, zero);
        __m128i rLo = _mm_add_epi16(Mul16(src, mLo), Mul16(dLo, _mm_xor_si128(mLo, mask255)));
        __m128i rHi = _mm_add_epi16(Mul16(src, mHi), Mul16(dHi, _mm_xor_si128(mHi, mask255)));
        _mm_storeu_si128(p, _mm_packus_epi16(rLo, rHi));
    }
#endif
    for (; i < count; ++i)
        if (uint32_t m = cover[i]) dst[i] = m == 255 ? solid : Over(dst[i], solid, m);
}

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
                     double y, COLORREF color, const DeviceBox &clip) {
    const uint32_t solid = SolidPixel(color);
    DeviceBox within = Intersect(clip, DeviceBox{0, 0, bitmap.width, bitmap.height});
    if (within.left >= within.right) return;
    double pen = x;
    for (int i = 0; i < length; ++i) {
        const CachedGlyph &g = glyphs.ImagedGlyph(static_cast<unsigned char>(text[i]));
        const GlyphImage &im = g.image;
        long ox = Whole(pen) + im.left, oy = Whole(y) + im.top;
        pen += g.advance;
        long x0 = std::max(within.left, ox), x1 = std::min(within.right, ox + im.width);
        long y0 = std::max(within.top, oy), y1 = std::min(within.bottom, oy + im.height);
        if (x0 >= x1) continue;
        for (long row = y0; row < y1; ++row) {
            long memoryRow = bitmap.bottomUp ? bitmap.height - 1 - row : row;
            uint32_t *dst =
                reinterpret_cast<uint32_t *>(bitmap.bits + memoryRow * static_cast<long>(bitmap.stride));
            const uint8_t *cover = &im.alpha[static_cast<size_t>(row - oy) * im.width + (x0 - ox)];
            CompositeSpan(dst + x0, cover, x1 - x0, solid);
        }
    }
}

}  // namespace win32
