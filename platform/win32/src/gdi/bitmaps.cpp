// Bitmaps that memory contexts draw into: 32-bit pixels, blue in the lowest
// byte, which is cairo's RGB24 layout on a little-endian machine. A one-bit
// bitmap keeps the same pixels, black or white.
#include <limits>
#include <cstdlib>
#include <cstring>

#include "dc.h"

using namespace win32;

namespace {

// The largest bitmap we agree to allocate: 32768 pixels a side, 1 GiB.
constexpr long long kMaxSide = 32768;
constexpr long long kMaxBytes = 1LL << 30;

std::shared_ptr<BitmapObject> MakeBitmap(long long width, long long height, bool bottomUp) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
    long long stride = width * 4;
    if (stride * height > kMaxBytes) return nullptr;
    auto b = std::make_shared<BitmapObject>();
    b->bits = static_cast<unsigned char *>(std::calloc(static_cast<size_t>(stride * height), 1));
    if (!b->bits) return nullptr;
    b->width = static_cast<int>(width);
    b->height = static_cast<int>(height);
    b->stride = static_cast<int>(stride);
    b->bottomUp = bottomUp;
    // A bottom-up DIB keeps its lowest row first in memory: cairo walks it
    // from the last row with a negative stride.
    unsigned char *origin = bottomUp ? b->bits + (height - 1) * stride : b->bits;
    b->surface = cairo_image_surface_create_for_data(origin, CAIRO_FORMAT_RGB24, b->width, b->height,
                                                     bottomUp ? -b->stride : b->stride);
    if (cairo_surface_status(b->surface) != CAIRO_STATUS_SUCCESS) return nullptr;
    b->fill.uniform = true;  // all zeros, as calloc left them
    b->fill.pixel = 0;
    return b;
}

}  // namespace

std::shared_ptr<BitmapObject> win32::CreateSurfaceBitmap(int width, int height) {
    return MakeBitmap(width, height, false);
}

HBITMAP WINAPI CreateDIBSection(HDC, const BITMAPINFO *info, UINT usage, void **bits, HANDLE section, DWORD) {
    if (bits) *bits = nullptr;
    if (!info || usage != DIB_RGB_COLORS || section) return nullptr;
    const BITMAPINFOHEADER &h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biBitCount != 32 ||
        h.biCompression != BI_RGB || h.biHeight == std::numeric_limits<LONG>::min())
        return nullptr;
    long long height = h.biHeight < 0 ? -static_cast<long long>(h.biHeight) : h.biHeight;
    auto b = MakeBitmap(h.biWidth, height, h.biHeight > 0);
    if (!b) return nullptr;
    if (bits) {
        *bits = b->bits;
        b->exposed = true;
    }
    return static_cast<HBITMAP>(AddObject(std::move(b)));
}

namespace {
const cairo_user_data_key_t kMonochromeKey{};
}  // namespace

bool win32::IsMonochromeSurface(cairo_surface_t *surface) {
    return surface && cairo_surface_get_user_data(surface, &kMonochromeKey) != nullptr;
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC handle, int width, int height) {
    auto dc = FindDc(handle);
    if (!dc || width < 0 || height < 0) return nullptr;
    // A memory context makes bitmaps of the kind it holds: one bit a pixel
    // while it still has its stock 1 x 1 bitmap (or another one-bit one),
    // else the device's colour; every other context makes colour ones.
    bool monochrome = false;
    if (dc->info.kind == DeviceKind::Memory) {
        auto held = std::static_pointer_cast<BitmapObject>(dc->state.bitmap.object);
        monochrome = held && held->bitsPixel == 1;
    }
    if (width == 0 || height == 0) {
        width = height = 1;  // a bitmap without pixels is the 1 x 1 one-bit one
        monochrome = true;
    }
    auto b = MakeBitmap(width, height, false);
    if (!b) return nullptr;
    if (monochrome) {
        // Kept as 32-bit pixels that are only ever black or white.
        b->bitsPixel = 1;
        cairo_surface_set_user_data(b->surface, &kMonochromeKey, b.get(), nullptr);
    }
    return static_cast<HBITMAP>(AddObject(std::move(b)));
}
