#include "bitmap_fill.h"

#include <cairo.h>

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "objects.h"

namespace win32 {

namespace {

bool Clip(const BitmapObject &b, const DeviceBox &in, DeviceBox *out) {
    out->left = std::max(0L, in.left);
    out->top = std::max(0L, in.top);
    out->right = std::min(static_cast<long>(b.width), in.right);
    out->bottom = std::min(static_cast<long>(b.height), in.bottom);
    return out->left < out->right && out->top < out->bottom;
}

// Row y as the surface sees it (a bottom-up DIB keeps its last row first).
uint32_t *Row(BitmapObject &b, long y) {
    long memoryRow = b.bottomUp ? b.height - 1 - y : y;
    return reinterpret_cast<uint32_t *>(b.bits + memoryRow * static_cast<long>(b.stride));
}

// The boxes drawn since a fill are mostly a word of text each, rows of a few
// hundred bytes: stored inline, four pixels at a time, the last four
// overlapping, rather than through a call a row.
inline void FillRow(uint32_t *row, long count, uint32_t pixel) {
#if defined(__x86_64__)
    if (count >= 4) {
        const __m128i v = _mm_set1_epi32(static_cast<int>(pixel));
        for (long i = 0; i + 4 <= count; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i *>(row + i), v);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(row + count - 4), v);
        return;
    }
#endif
    std::fill(row, row + count, pixel);
}

void FillBoxSse2(BitmapObject &b, const DeviceBox &box, uint32_t pixel) {
    for (long y = box.top; y < box.bottom; ++y) FillRow(Row(b, y) + box.left, box.right - box.left, pixel);
}

#if defined(__x86_64__)
// Where AVX-512 runs: sixteen pixels a store, the row's last group masked
// to its end.
__attribute__((target("avx512f"))) void FillBoxAvx512(BitmapObject &b, const DeviceBox &box, uint32_t pixel) {
    const __m512i v = _mm512_set1_epi32(static_cast<int>(pixel));
    long count = box.right - box.left, rest = count & 15, whole = count - rest;
    const __mmask16 last = static_cast<__mmask16>((1u << rest) - 1);
    for (long y = box.top; y < box.bottom; ++y) {
        uint32_t *row = Row(b, y) + box.left;
        for (long i = 0; i < whole; i += 16) _mm512_storeu_si512(row + i, v);
        if (rest) _mm512_mask_storeu_epi32(row + whole, last, v);
    }
}
#endif

using FillFunction = void (*)(BitmapObject &, const DeviceBox &, uint32_t);

FillFunction ChosenFill() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return FillBoxAvx512;
#endif
    return FillBoxSse2;
}

const FillFunction FillBox = ChosenFill();

}  // namespace

// cairo stores an RGB24 pixel with its unused byte set, as a solid fill's.
uint32_t SolidPixel(uint32_t colorref) {
    uint32_t r = colorref & 0xff, g = (colorref >> 8) & 0xff, b = (colorref >> 16) & 0xff;
    return 0xff000000u | (r << 16) | (g << 8) | b;
}

uint32_t MonochromeColor(uint32_t c) {
    uint32_t r = c & 0xff, g = (c >> 8) & 0xff, b = (c >> 16) & 0xff;
    // Brightness by the luma weights, against the middle of the range.
    return 299 * r + 587 * g + 114 * b >= 127500 ? 0xffffffu : 0u;
}

uint32_t DrawnColor(const BitmapObject &bitmap, uint32_t colorref) {
    return bitmap.bitsPixel == 1 ? MonochromeColor(colorref) : colorref & 0xffffffu;
}

uint32_t BitmapPixel(const BitmapObject &bitmap, uint32_t colorref) {
    return SolidPixel(DrawnColor(bitmap, colorref));
}

void WriteSpan(BitmapObject &b, long y, long left, long right, uint32_t pixel) {
    if (y < 0 || y >= b.height) return;
    left = std::max(0L, left);
    right = std::min(static_cast<long>(b.width), right);
    if (left < right) FillRow(Row(b, y) + left, right - left, pixel);
}

namespace {

// The level of brightness (0 to 255) from which each pixel of the 8 x 8
// pattern is white: gdi32's dither, as measured under Wine.
constexpr uint8_t kDither[8][8] = {
    {254, 126, 222, 94, 246, 118, 214, 86}, {62, 190, 30, 158, 54, 182, 22, 150},
    {206, 78, 238, 110, 198, 70, 230, 102}, {14, 142, 46, 174, 6, 134, 38, 166},
    {242, 114, 210, 82, 250, 122, 218, 90}, {50, 178, 18, 146, 58, 186, 26, 154},
    {194, 66, 226, 98, 202, 74, 234, 106},  {2, 130, 34, 162, 10, 138, 42, 170}};

int Brightness(uint32_t c) {
    uint32_t r = c & 0xff, g = (c >> 8) & 0xff, b = (c >> 16) & 0xff;
    return static_cast<int>((299 * r + 587 * g + 114 * b + 500) / 1000);
}

}  // namespace

void FillDithered(BitmapObject &b, const DeviceBox &box, uint32_t colorref) {
    DeviceBox in;
    if (!Clip(b, box, &in)) return;
    cairo_surface_flush(b.surface);
    const int level = Brightness(colorref);
    const uint32_t black = SolidPixel(0), white = SolidPixel(0xffffff);
    for (long y = in.top; y < in.bottom; ++y) {
        uint32_t *row = Row(b, y);
        const uint8_t *thresholds = kDither[y & 7];
        for (long x = in.left; x < in.right; ++x) row[x] = level >= thresholds[x & 7] ? white : black;
    }
    cairo_surface_mark_dirty(b.surface);
    NoteDrawn(b, in);
}

void SnapToMonochrome(BitmapObject &b, const DeviceBox &box) {
    DeviceBox in;
    if (!Clip(b, box, &in)) return;
    for (long y = in.top; y < in.bottom; ++y) {
        uint32_t *row = Row(b, y);
        for (long x = in.left; x < in.right; ++x) {
            uint32_t p = row[x];
            uint32_t colorref = ((p >> 16) & 0xff) | (p & 0xff00) | ((p & 0xff) << 16);
            row[x] = SolidPixel(MonochromeColor(colorref));
        }
    }
}

void IncludeBox(DeviceBox *box, const DeviceBox &more) {
    if (more.left >= more.right || more.top >= more.bottom) return;
    if (box->left >= box->right || box->top >= box->bottom) {
        *box = more;
        return;
    }
    box->left = std::min(box->left, more.left);
    box->top = std::min(box->top, more.top);
    box->right = std::max(box->right, more.right);
    box->bottom = std::max(box->bottom, more.bottom);
}

DeviceBox Intersect(const DeviceBox &a, const DeviceBox &b) {
    DeviceBox r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
    if (r.left >= r.right || r.top >= r.bottom) return DeviceBox{};
    return r;
}

void NoteDrawn(BitmapObject &bitmap, const DeviceBox &box) {
    FillRecord &f = bitmap.fill;
    if (!f.uniform) return;
    DeviceBox clipped;
    if (!Clip(bitmap, box, &clipped)) return;
    if (f.drawn.size() >= kMaxDrawnBoxes) {
        NoteDrawnAll(bitmap);
        return;
    }
    f.drawn.push_back(clipped);
}

void NoteDrawnAll(BitmapObject &bitmap) {
    bitmap.fill.uniform = false;
    bitmap.fill.drawn.clear();
}

void FillBitmap(BitmapObject &bitmap, const DeviceBox &box, uint32_t pixel) {
    DeviceBox clipped;
    if (!Clip(bitmap, box, &clipped)) return;
    cairo_surface_flush(bitmap.surface);
    FillRecord &f = bitmap.fill;
    bool whole = clipped.left == 0 && clipped.top == 0 && clipped.right == bitmap.width &&
                 clipped.bottom == bitmap.height;
    if (whole && f.uniform && f.pixel == pixel) {
        for (const DeviceBox &d : f.drawn) FillBox(bitmap, d, pixel);
    } else {
        FillBox(bitmap, clipped, pixel);
    }
    cairo_surface_mark_dirty(bitmap.surface);
    if (whole) {
        // A bitmap whose pixels are written through a pointer of its own can
        // change behind our back: nothing is known of it.
        f.uniform = !bitmap.exposed;
        f.pixel = pixel;
        f.drawn.clear();
    } else {
        NoteDrawn(bitmap, clipped);
    }
}

}  // namespace win32
