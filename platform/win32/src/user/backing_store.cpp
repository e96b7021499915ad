// A window's backing store: a bitmap of the drawing layer, like a memory
// context's, in memory asked for in huge pages. A client area is megabytes:
// in pages of 4 KiB, the first write to each costs a fault, a millisecond or
// more for the whole store before the window's first frame.
#include <sys/mman.h>

#include <cstdlib>

#include "device.h"
#include "objects.h"
#include "windows_internal.h"

namespace win32 {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;
constexpr int kMaxSide = 32768;

}  // namespace

std::shared_ptr<BitmapObject> CreateBackingStore(int width, int height, uint32_t pixel) {
    std::shared_ptr<BitmapObject> b;
    if (width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide) {
        size_t stride = size_t(width) * 4, bytes = stride * size_t(height);
        size_t whole = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        if (void *bits = std::aligned_alloc(kHugePage, whole)) {
            madvise(bits, whole, MADV_HUGEPAGE);  // a hint: without it, small pages
            b = std::make_shared<BitmapObject>();
            b->bits = static_cast<unsigned char *>(bits);  // freed by the bitmap
            b->width = width;
            b->height = height;
            b->stride = static_cast<int>(stride);
            b->surface =
                cairo_image_surface_create_for_data(b->bits, CAIRO_FORMAT_RGB24, width, height, b->stride);
            if (cairo_surface_status(b->surface) != CAIRO_STATUS_SUCCESS) b = nullptr;
        }
    }
    if (!b) b = CreateSurfaceBitmap(width, height);  // as any bitmap, or none
    if (b) FillBitmap(*b, DeviceBox{0, 0, b->width, b->height}, pixel);
    return b;
}

}  // namespace win32
