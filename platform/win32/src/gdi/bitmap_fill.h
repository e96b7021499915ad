// Solid fills of a bitmap written straight into its pixels, and what is
// known of its pixels since it was last filled whole, so that filling it
// again with the same colour only repaints what has been drawn since.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace win32 {

struct BitmapObject;

// Device pixels, half-open: [left, right) x [top, bottom).
struct DeviceBox {
    long left = 0, top = 0, right = 0, bottom = 0;
};

// Grows `box` to hold `more`; a box without pixels adds nothing and is
// replaced by the first one that has some.
void IncludeBox(DeviceBox *box, const DeviceBox &more);

// The pixels both boxes hold (empty when they share none).
DeviceBox Intersect(const DeviceBox &a, const DeviceBox &b);

// Every pixel outside `drawn` is `pixel` while `uniform` holds.
struct FillRecord {
    bool uniform = false;
    uint32_t pixel = 0;
    std::vector<DeviceBox> drawn;  // may overlap; at most kMaxDrawnBoxes
};

// Past this many boxes the bitmap counts as drawn all over.
constexpr size_t kMaxDrawnBoxes = 1024;

// The 32-bit pixel a solid fill of `rgb` (COLORREF order) writes.
uint32_t SolidPixel(uint32_t colorref);

// The colour a drawing in `colorref` leaves on the bitmap: the colour
// itself, or on a one-bit bitmap black or white, whichever is nearer in
// brightness. And the pixel that colour is.
uint32_t DrawnColor(const BitmapObject &bitmap, uint32_t colorref);
uint32_t BitmapPixel(const BitmapObject &bitmap, uint32_t colorref);
// Black or white for `colorref`, as a one-bit bitmap takes it.
uint32_t MonochromeColor(uint32_t colorref);

// Writes `pixel` into row y, columns [left, right), cut to the bitmap,
// without FillBitmap's bookkeeping: the caller flushes the surface before,
// notes the box drawn and marks the surface dirty after.
void WriteSpan(BitmapObject &bitmap, long y, long left, long right, uint32_t pixel);

// Fills `box` (clipped to the bitmap) of a one-bit bitmap with a solid
// brush of `colorref` as the platform realises it there: dithered black
// and white in an 8 x 8 pattern fixed to the device's origin, as many
// white pixels in each 64 as the colour's brightness says.
void FillDithered(BitmapObject &bitmap, const DeviceBox &box, uint32_t colorref);

// Takes every pixel in `box` to black or white, as MonochromeColor does.
void SnapToMonochrome(BitmapObject &bitmap, const DeviceBox &box);

// Records that the pixels in `box` may have changed.
void NoteDrawn(BitmapObject &bitmap, const DeviceBox &box);
// Records that any pixel may have changed.
void NoteDrawnAll(BitmapObject &bitmap);

// Fills `box` (clipped to the bitmap) with `pixel`, skipping the rows and
// columns already known to hold it when `box` is the whole bitmap.
void FillBitmap(BitmapObject &bitmap, const DeviceBox &box, uint32_t pixel);

}  // namespace win32
