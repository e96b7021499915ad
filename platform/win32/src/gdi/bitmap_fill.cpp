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
