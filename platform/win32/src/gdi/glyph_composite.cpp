#include "glyph_composite.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "objects.h"

#if defined(__x86_64__)
#include <immintrin.h>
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
// Truncation corrected downward is floor without a call into the maths
// library (the pen stays far inside long's range: callers keep |v| < 1e9).
inline long Whole(double v) {
    double h = v + 0.5;
    long t = static_cast<long>(h);
    return t - (static_cast<double>(t) > h);
}

CompositeObserver observer = nullptr;

// A glyph's part inside the clip, ready to composite.
struct Placed {
    unsigned char *row;
    const uint8_t *cover, *coverEnd;
    long coverStride, rows, count, room, x0, x1;
};

// Where the boxes of a run of neighbours stand apart across the line, no
// pixel has two of them, and the run is drawn every other glyph, then the
// ones between: a glyph's rows are then not read while the writes of the
// glyph just before, whose groups of pixels reach into the same bytes, are
// still on their way to the cache. Boxes that touch keep the line's order.
// The end of the run that starts at `start`.
inline int RunEnd(const Placed *placed, int start, int n) {
    int end = start + 1;
    while (end < n && placed[end - 1].x1 <= placed[end].x0) ++end;
    return end;
}

inline void ScalarSpan(uint32_t *dst, const uint8_t *cover, long count, uint32_t solid) {
    for (long i = 0; i < count; ++i)
        if (uint32_t m = cover[i]) dst[i] = m == 255 ? solid : Over(dst[i], solid, m);
}

// The vector forms: a group of pixels at a time, skipped where its coverage
// is all 0 and filled where it is all 255 (inside a glyph's box, most are
// one or the other). A run that is no multiple of the group ends with the
// last whole group's worth of pixels, worked out before the groups that
// overlap it are written and stored after them, so each pixel is composited
// once.
#if defined(__x86_64__)
#define SP_COMPOSITE_X86 1

// Sixteen-bit lanes a * b / 255, rounded: (t + 128) * 257 / 65536 is the
// same as the scalar form for every t below 65536.
inline __m128i Mul16(__m128i a, __m128i b) {
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(0x80));
    return _mm_mulhi_epu16(t, _mm_set1_epi16(0x101));
}

// Four pixels through four coverages (c: four bytes, the first pixel's
// lowest); src holds the source's channels, two pixels, 16 bits each.
inline __m128i Over4(__m128i d, uint32_t c, __m128i src) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i mask255 = _mm_set1_epi16(0xff);
    __m128i m = _mm_cvtsi32_si128(static_cast<int>(c));
    m = _mm_unpacklo_epi8(m, m);
    m = _mm_unpacklo_epi16(m, m);  // each coverage on its pixel's four bytes
    __m128i mLo = _mm_unpacklo_epi8(m, zero), mHi = _mm_unpackhi_epi8(m, zero);
    __m128i dLo = _mm_unpacklo_epi8(d, zero), dHi = _mm_unpackhi_epi8(d, zero);
    __m128i rLo = _mm_add_epi16(Mul16(src, mLo), Mul16(dLo, _mm_xor_si128(mLo, mask255)));
    __m128i rHi = _mm_add_epi16(Mul16(src, mHi), Mul16(dHi, _mm_xor_si128(mHi, mask255)));
    return _mm_packus_epi16(rLo, rHi);
}

inline void Sse2Span(uint32_t *dst, const uint8_t *cover, long count, uint32_t solid) {
    if (count < 4) return ScalarSpan(dst, cover, count, solid);
    const __m128i solid4 = _mm_set1_epi32(static_cast<int>(solid));
    const __m128i src = _mm_unpacklo_epi8(solid4, _mm_setzero_si128());
    auto group = [&](long i, __m128i *out) {
        uint32_t c;
        std::memcpy(&c, cover + i, 4);
        if (c == 0) return false;
        *out = c == 0xffffffffu ? solid4
                                : Over4(_mm_loadu_si128(reinterpret_cast<const __m128i *>(dst + i)), c, src);
        return true;
    };
    long last = count - 4;
    __m128i tail, r;
    bool tailInked = (count & 3) != 0 && group(last, &tail);
    for (long i = 0; i + 4 <= count; i += 4)
        if (group(i, &r)) _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i), r);
    if (tailInked) _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + last), tail);
}

__attribute__((target("avx2"))) inline __m256i Mul16x16(__m256i a, __m256i b) {
    __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(0x80));
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(0x101));
}

// Eight pixels through eight coverages. Unpacking works within each half of
// the register: the low unpack holds pixels 0, 1 and 4, 5, the high one 2, 3
// and 6, 7, so the coverages are spread to match.
__attribute__((target("avx2"))) inline __m256i Over8(__m256i d, uint64_t c, __m256i src) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i mask255 = _mm256_set1_epi16(0xff);
    const char z = -128;  // a shuffle index that gives 0
    const __m256i spreadLo = _mm256_setr_epi8(0, z, 0, z, 0, z, 0, z, 1, z, 1, z, 1, z, 1, z,  //
                                              4, z, 4, z, 4, z, 4, z, 5, z, 5, z, 5, z, 5, z);
    const __m256i spreadHi = _mm256_setr_epi8(2, z, 2, z, 2, z, 2, z, 3, z, 3, z, 3, z, 3, z,  //
                                              6, z, 6, z, 6, z, 6, z, 7, z, 7, z, 7, z, 7, z);
    __m256i m = _mm256_broadcastsi128_si256(_mm_cvtsi64_si128(static_cast<long long>(c)));
    __m256i mLo = _mm256_shuffle_epi8(m, spreadLo), mHi = _mm256_shuffle_epi8(m, spreadHi);
    __m256i dLo = _mm256_unpacklo_epi8(d, zero), dHi = _mm256_unpackhi_epi8(d, zero);
    __m256i rLo = _mm256_add_epi16(Mul16x16(src, mLo), Mul16x16(dLo, _mm256_xor_si256(mLo, mask255)));
    __m256i rHi = _mm256_add_epi16(Mul16x16(src, mHi), Mul16x16(dHi, _mm256_xor_si256(mHi, mask255)));
    return _mm256_packus_epi16(rLo, rHi);
}

// A lambda would not take the function's target: a helper of its own.
__attribute__((target("avx2"))) inline bool Group8(uint32_t *dst, const uint8_t *cover, __m256i solid8,
                                                   __m256i src, __m256i *out) {
    uint64_t c;
    std::memcpy(&c, cover, 8);
    if (c == 0) return false;
    *out = c == ~uint64_t{0} ? solid8
                             : Over8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(dst)), c, src);
    return true;
}

__attribute__((target("avx2"))) inline void Avx2Span(uint32_t *dst, const uint8_t *cover, long count,
                                                     uint32_t solid) {
    if (count < 8) return Sse2Span(dst, cover, count, solid);
    const __m256i solid8 = _mm256_set1_epi32(static_cast<int>(solid));
    const __m256i src = _mm256_unpacklo_epi8(solid8, _mm256_setzero_si256());
    long last = count - 8;
    __m256i tail, r;
    bool tailInked = (count & 7) != 0 && Group8(dst + last, cover + last, solid8, src, &tail);
    for (long i = 0; i + 8 <= count; i += 8)
        if (Group8(dst + i, cover + i, solid8, src, &r))
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + i), r);
    if (tailInked) _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + last), tail);
}

// Sixteen pixels a group where the processor has AVX-512 (byte and word
// lanes, 128- and 256-bit forms): the group's pixels past a run's end are
// masked off in the loads and stores, so a run of any length, at any edge
// of the bitmap, is whole groups and reads and writes nothing beyond itself.
#define SP_AVX512 "avx512f,avx512bw,avx512vl"

__attribute__((target(SP_AVX512))) inline __m512i Mul16x32(__m512i a, __m512i b) {
    __m512i t = _mm512_add_epi16(_mm512_mullo_epi16(a, b), _mm512_set1_epi16(0x80));
    return _mm512_mulhi_epu16(t, _mm512_set1_epi16(0x101));
}

// Up to sixteen pixels of `dst` through the coverages of `cover`, the
// pixels of `keep` alone. No branch on the coverage: a glyph's rows mix 0,
// 255 and the edge between at random, and the formula gives each its pixel.
__attribute__((target(SP_AVX512))) inline void Group16(uint32_t *dst, const uint8_t *cover, __mmask16 keep,
                                                       __m512i src, bool solidIsBlack) {
    // Each coverage on its pixel's four bytes: the sixteen in every 128-bit
    // lane, the lane's four pixels picked out.
    const __m512i spread = _mm512_set_epi8(15, 15, 15, 15, 14, 14, 14, 14, 13, 13, 13, 13, 12, 12, 12, 12,  //
                                           11, 11, 11, 11, 10, 10, 10, 10, 9, 9, 9, 9, 8, 8, 8, 8,          //
                                           7, 7, 7, 7, 6, 6, 6, 6, 5, 5, 5, 5, 4, 4, 4, 4,                  //
                                           3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1, 0, 0, 0, 0);
    const __m512i white = _mm512_set1_epi32(-1);
    __m512i m =
        _mm512_shuffle_epi8(_mm512_maskz_broadcast_i32x4(0xffff, _mm_maskz_loadu_epi8(keep, cover)), spread);
    __m512i d = _mm512_maskz_loadu_epi32(keep, dst);
    __m512i r;
    if (solidIsBlack && _mm512_mask_cmpneq_epi32_mask(keep, d, white) == 0) {
        // Black over white, as most text is drawn: each channel is
        // 0 + 255 - m exactly, the unused byte 255 + 0.
        r = _mm512_or_si512(_mm512_xor_si512(m, white), _mm512_set1_epi32(static_cast<int>(0xff000000u)));
    } else {
        const __m512i zero = _mm512_setzero_si512();
        const __m512i mask255 = _mm512_set1_epi16(0xff);
        __m512i mLo = _mm512_unpacklo_epi8(m, zero), mHi = _mm512_unpackhi_epi8(m, zero);
        __m512i dLo = _mm512_unpacklo_epi8(d, zero), dHi = _mm512_unpackhi_epi8(d, zero);
        __m512i rLo = _mm512_add_epi16(Mul16x32(src, mLo), Mul16x32(dLo, _mm512_xor_si512(mLo, mask255)));
        __m512i rHi = _mm512_add_epi16(Mul16x32(src, mHi), Mul16x32(dHi, _mm512_xor_si512(mHi, mask255)));
        r = _mm512_packus_epi16(rLo, rHi);
    }
    _mm512_mask_storeu_epi32(dst, keep, r);
}

// The same for a run of up to eight pixels, in 256-bit registers: a narrow
// glyph's row costs half the work of a group of sixteen.
__attribute__((target(SP_AVX512))) inline void Group8Masked(uint32_t *dst, const uint8_t *cover,
                                                            __mmask8 keep, __m256i src, bool solidIsBlack) {
    const __m256i spread = _mm256_set_epi8(7, 7, 7, 7, 6, 6, 6, 6, 5, 5, 5, 5, 4, 4, 4, 4,  //
                                           3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1, 0, 0, 0, 0);
    const __m256i white = _mm256_set1_epi32(-1);
    __m128i c = _mm_maskz_loadu_epi8(keep, cover);
    __m256i m = _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(c), spread);
    __m256i d = _mm256_maskz_loadu_epi32(keep, dst);
    __m256i r;
    if (solidIsBlack && _mm256_mask_cmpneq_epi32_mask(keep, d, white) == 0) {
        r = _mm256_or_si256(_mm256_xor_si256(m, white), _mm256_set1_epi32(static_cast<int>(0xff000000u)));
    } else {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i mask255 = _mm256_set1_epi16(0xff);
        __m256i mLo = _mm256_unpacklo_epi8(m, zero), mHi = _mm256_unpackhi_epi8(m, zero);
        __m256i dLo = _mm256_unpacklo_epi8(d, zero), dHi = _mm256_unpackhi_epi8(d, zero);
        __m256i rLo = _mm256_add_epi16(Mul16x16(src, mLo), Mul16x16(dLo, _mm256_xor_si256(mLo, mask255)));
        __m256i rHi = _mm256_add_epi16(Mul16x16(src, mHi), Mul16x16(dHi, _mm256_xor_si256(mHi, mask255)));
        r = _mm256_packus_epi16(rLo, rHi);
    }
    _mm256_mask_storeu_epi32(dst, keep, r);
}

__attribute__((target(SP_AVX512))) void Avx512Span(uint32_t *dst, const uint8_t *cover, long count,
                                                   uint32_t solid) {
    const bool black = solid == 0xff000000u;
    if (count <= 8) {
        const __m256i src8 =
            _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(solid)), _mm256_setzero_si256());
        Group8Masked(dst, cover, static_cast<__mmask8>((1u << count) - 1), src8, black);
        return;
    }
    const __m512i src =
        _mm512_unpacklo_epi8(_mm512_set1_epi32(static_cast<int>(solid)), _mm512_setzero_si512());
    for (long i = 0; i < count; i += 16) {
        long n = count - i < 16 ? count - i : 16;
        Group16(dst + i, cover + i, static_cast<__mmask16>((1u << n) - 1), src, black);
    }
}
#endif

// A glyph's rows, one span each: `rows` rows of `count` pixels, the bitmap's
// rows `stride` bytes apart, the coverage's `coverStride`. One call a glyph,
// so that the span's set-up and choice stay out of the rows.
// `room`: the pixels the bitmap's row holds from the first; `coverEnd`: the
// end of the coverage that may be read.
using RowsFunction = void (*)(unsigned char *row, long stride, const uint8_t *cover, long coverStride,
                              long rows, long count, uint32_t solid, long room, const uint8_t *coverEnd);

void ScalarRows(unsigned char *row, long stride, const uint8_t *cover, long coverStride, long rows,
                long count, uint32_t solid, long, const uint8_t *) {
    for (; rows > 0; --rows, row += stride, cover += coverStride)
        ScalarSpan(reinterpret_cast<uint32_t *>(row), cover, count, solid);
}

#if SP_COMPOSITE_X86
void Sse2Rows(unsigned char *row, long stride, const uint8_t *cover, long coverStride, long rows, long count,
              uint32_t solid, long, const uint8_t *) {
    for (; rows > 0; --rows, row += stride, cover += coverStride)
        Sse2Span(reinterpret_cast<uint32_t *>(row), cover, count, solid);
}

// Where the row has room past the run, its last group of eight is taken
// whole, the coverage past the run's end counted as 0: those pixels are
// written back as they were read.
__attribute__((target("avx2"))) void Avx2Rows(unsigned char *row, long stride, const uint8_t *cover,
                                              long coverStride, long rows, long count, uint32_t solid,
                                              long room, const uint8_t *coverEnd) {
    long whole = count & ~7L, rest = count - whole;
    if (rest != 0 && room < whole + 8) {
        for (; rows > 0; --rows, row += stride, cover += coverStride)
            Avx2Span(reinterpret_cast<uint32_t *>(row), cover, count, solid);
        return;
    }
    const __m256i solid8 = _mm256_set1_epi32(static_cast<int>(solid));
    const __m256i src = _mm256_unpacklo_epi8(solid8, _mm256_setzero_si256());
    const uint64_t keep = rest ? ~uint64_t{0} >> (8 * (8 - rest)) : 0;
    for (; rows > 0; --rows, row += stride, cover += coverStride) {
        // The row after next on its way from memory while this one is worked.
        if (rows > 2 && count >= 16)
            for (long b = 0; b < count * 4 + 63; b += 64) __builtin_prefetch(row + 2 * stride + b, 1);
        uint32_t *dst = reinterpret_cast<uint32_t *>(row);
        __m256i r;
        for (long i = 0; i < whole; i += 8)
            if (Group8(dst + i, cover + i, solid8, src, &r))
                _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + i), r);
        if (rest) {
            const uint8_t *c8 = cover + whole;
            uint64_t c = 0;
            if (coverEnd - c8 >= 8)
                std::memcpy(&c, c8, 8);
            else
                for (long k = 0; k < rest; ++k) c |= uint64_t{c8[k]} << (8 * k);
            c &= keep;
            __m256i *p = reinterpret_cast<__m256i *>(dst + whole);
            if (c) _mm256_storeu_si256(p, Over8(_mm256_loadu_si256(p), c, src));
        }
    }
}

// A glyph's rows, inlined where a batch of glyphs is drawn.
__attribute__((target(SP_AVX512), always_inline)) inline void Avx512GlyphRows(unsigned char *row, long stride,
                                                                              const uint8_t *cover,
                                                                              long coverStride, long rows,
                                                                              long count, uint32_t solid) {
    const __m512i solid16 = _mm512_set1_epi32(static_cast<int>(solid));
    const __m512i src = _mm512_unpacklo_epi8(solid16, _mm512_setzero_si512());
    const bool black = solid == 0xff000000u;
    if (count <= 8) {
        const __m256i src8 =
            _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(solid)), _mm256_setzero_si256());
        const __mmask8 keep = static_cast<__mmask8>((1u << count) - 1);
        for (; rows > 0; --rows, row += stride, cover += coverStride)
            Group8Masked(reinterpret_cast<uint32_t *>(row), cover, keep, src8, black);
        return;
    }
    long rest = count & 15, whole = count - rest;
    const __mmask16 last = static_cast<__mmask16>((1u << rest) - 1);
    for (; rows > 0; --rows, row += stride, cover += coverStride) {
        uint32_t *dst = reinterpret_cast<uint32_t *>(row);
        for (long i = 0; i < whole; i += 16) Group16(dst + i, cover + i, 0xffff, src, black);
        if (rest) Group16(dst + whole, cover + whole, last, src, black);
    }
}

__attribute__((target(SP_AVX512))) void Avx512Rows(unsigned char *row, long stride, const uint8_t *cover,
                                                   long coverStride, long rows, long count, uint32_t solid,
                                                   long, const uint8_t *) {
    Avx512GlyphRows(row, stride, cover, coverStride, rows, count, solid);
}

// A batch of glyphs, in the order RunEnd's runs allow, without a call a glyph.
__attribute__((target(SP_AVX512))) void Avx512Batch(const Placed *placed, int n, long stride,
                                                    uint32_t solid) {
    for (int start = 0; start < n;) {
        int end = RunEnd(placed, start, n);
        for (int first = start; first < start + 2 && first < end; ++first)
            for (int i = first; i < end; i += 2) {
                const Placed &p = placed[i];
                Avx512GlyphRows(p.row, stride, p.cover, p.coverStride, p.rows, p.count, solid);
            }
        start = end;
    }
}
#endif

using SpanFunction = void (*)(uint32_t *, const uint8_t *, long, uint32_t);

#if SP_COMPOSITE_X86
bool Avx512Runs() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl");
}
#endif

using BatchFunction = void (*)(const Placed *placed, int n, long stride, uint32_t solid);

struct Compositor {
    SpanFunction span;
    RowsFunction rows;
    BatchFunction batch;  // null: the rows a glyph at a time
};

// The widest form this processor runs, chosen once.
Compositor Chosen() {
#if SP_COMPOSITE_X86
    __builtin_cpu_init();
    if (Avx512Runs()) return Compositor{Avx512Span, Avx512Rows, Avx512Batch};
    if (__builtin_cpu_supports("avx2")) return Compositor{Avx2Span, Avx2Rows, nullptr};
    return Compositor{Sse2Span, Sse2Rows, nullptr};  // every x86-64 processor has SSE2
#endif
    return Compositor{ScalarSpan, ScalarRows, nullptr};
}

const Compositor chosen = Chosen();

}  // namespace

void SetCompositeObserver(CompositeObserver o) { observer = o; }

void CompositeSpan(uint32_t *dst, const uint8_t *cover, long count, uint32_t solid) {
    chosen.span(dst, cover, count, solid);
}

bool CompositeSpanAs(SpanForm form, uint32_t *dst, const uint8_t *cover, long count, uint32_t solid) {
    switch (form) {
    case SpanForm::Scalar: ScalarSpan(dst, cover, count, solid); return true;
#if SP_COMPOSITE_X86
    case SpanForm::Sse2: Sse2Span(dst, cover, count, solid); return true;
    case SpanForm::Avx2:
        if (!__builtin_cpu_supports("avx2")) return false;
        Avx2Span(dst, cover, count, solid);
        return true;
    case SpanForm::Avx512:
        if (!Avx512Runs()) return false;
        Avx512Span(dst, cover, count, solid);
        return true;
#endif
    default: return false;
    }
}

namespace {

void CompositeBatch(const Placed *placed, int n, long stride, uint32_t solid) {
    if (chosen.batch) return chosen.batch(placed, n, stride, solid);
    for (int start = 0; start < n;) {
        int end = RunEnd(placed, start, n);
        for (int first = start; first < start + 2 && first < end; ++first)
            for (int i = first; i < end; i += 2) {
                const Placed &p = placed[i];
                chosen.rows(p.row, stride, p.cover, p.coverStride, p.rows, p.count, solid, p.room,
                            p.coverEnd);
            }
        start = end;
    }
}

}  // namespace

void CompositeGlyphs(BitmapObject &bitmap, FontGlyphs &glyphs, const char *text, int length, double x,
                     double y, COLORREF color, const DeviceBox &clip) {
    if (observer) observer(glyphs, text, length, x, y, color, clip);
    const uint32_t solid = BitmapPixel(bitmap, color);
    DeviceBox within = Intersect(clip, DeviceBox{0, 0, bitmap.width, bitmap.height});
    if (within.left >= within.right) return;
    const long stride = bitmap.bottomUp ? -static_cast<long>(bitmap.stride) : bitmap.stride;
    unsigned char *const top =
        bitmap.bottomUp ? bitmap.bits + (bitmap.height - 1L) * bitmap.stride : bitmap.bits;
    const long oy0 = Whole(y);
    double pen = x;
    DeviceBox word{};
    constexpr int kBatch = 64;
    Placed placed[kBatch];
    int n = 0;
    // What the bitmap records is one box a word. On one bit a pixel, the
    // blends at the glyphs' edges then go to black or white, once the word's
    // glyphs are in.
    auto endWord = [&] {
        DeviceBox drawn = Intersect(word, within);
        if (bitmap.bitsPixel == 1) {
            CompositeBatch(placed, n, stride, solid);
            n = 0;
            SnapToMonochrome(bitmap, drawn);
        }
        NoteDrawn(bitmap, drawn);
        word = DeviceBox{};
    };
    for (int i = 0; i < length; ++i) {
        const CachedGlyph &g = glyphs.ImagedGlyph(static_cast<unsigned char>(text[i]));
        const GlyphImage &im = g.image;
        long ox = Whole(pen) + im.left, oy = oy0 + im.top;
        pen += g.advance;
        if (im.width <= 0) {  // a blank ends a word
            endWord();
            continue;
        }
        if (word.left >= word.right) {
            word = DeviceBox{ox, oy, ox + im.width, oy + im.height};
        } else {
            word.left = std::min(word.left, ox);
            word.top = std::min(word.top, oy);
            word.right = std::max(word.right, ox + im.width);
            word.bottom = std::max(word.bottom, oy + im.height);
        }
        long x0 = std::max(within.left, ox), x1 = std::min(within.right, ox + im.width);
        long y0 = std::max(within.top, oy), y1 = std::min(within.bottom, oy + im.height);
        if (x0 >= x1 || y0 >= y1) continue;
        if (n == kBatch) {
            CompositeBatch(placed, n, stride, solid);
            n = 0;
        }
        placed[n++] = Placed{top + y0 * stride + x0 * 4,
                             im.alpha.data() + static_cast<size_t>(y0 - oy) * im.width + (x0 - ox),
                             im.alpha.data() + im.alpha.size(),
                             im.width,
                             y1 - y0,
                             x1 - x0,
                             bitmap.width - x0,
                             x0,
                             x1};
    }
    endWord();
    CompositeBatch(placed, n, stride, solid);
}

}  // namespace win32
