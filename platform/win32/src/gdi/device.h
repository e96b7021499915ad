// Internal interface of the device-context layer, for the parts of the
// layer that make contexts for windows and printers, the layer's own tests
// and its internal benchmark. Tools include <win32/headless.h> instead.
#pragma once
#include <windows.h>
#include <cairo.h>
#include <win32/headless.h>

#include <memory>
#include <vector>

#include "bitmap_fill.h"

namespace win32 {

// A context in its default state for the device; it draws nowhere until it
// is given a target. Deleted by DeleteDC.
HDC CreateDeviceContext(const DeviceInfo &info);

// Draws into `cr` from now on (referenced, not owned; nullptr detaches).
// Device pixel (0, 0) is the origin of cr's user space at the time of the call.
void SetDeviceTarget(HDC dc, cairo_t *cr);

// A bitmap of the layer's own, outside the handle table (a window's backing
// store), black; null when the size is refused (as CreateCompatibleBitmap).
std::shared_ptr<BitmapObject> CreateSurfaceBitmap(int width, int height);

// Draws onto `bitmap` from now on, as a memory context draws into its
// bitmap, but only inside the boxes of `clip` (device pixels); the device
// stays what the context was created for. A null bitmap detaches.
void SetDeviceSurface(HDC dc, std::shared_ptr<BitmapObject> bitmap, const std::vector<DeviceBox> &clip);

// Puts the context back into its default state (mapping mode, origins,
// extents, graphics mode, transform, alignment, modes, selected objects)
// and drops saved states.
void ResetDeviceState(HDC dc);

// Runs once when DeleteDC destroys the context.
void SetDeviceDeleteHook(HDC dc, void (*hook)(HDC dc, void *data), void *data);

bool IsDeviceContext(HDC dc);

}  // namespace win32
