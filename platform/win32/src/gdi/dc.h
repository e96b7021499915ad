// The device context record, shared by the files of the drawing layer.
#pragma once
#include <windows.h>
#include <cairo.h>

#include <memory>
#include <vector>

#include "device.h"
#include "objects.h"
#include "transform.h"

namespace win32 {

struct Selection {
    void *handle = nullptr;
    std::shared_ptr<GdiObject> object;
};

// Everything SaveDC saves.
struct DcState {
    PageMapping mapping;
    int graphicsMode = GM_COMPATIBLE;
    XFORM world{1, 0, 0, 1, 0, 0};
    UINT textAlign = TA_TOP | TA_LEFT | TA_NOUPDATECP;
    int bkMode = OPAQUE;
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF textColor = RGB(0, 0, 0);
    POINT position{0, 0};
    Selection font, pen, brush, bitmap;
};

struct DeviceContext : GdiObject {
    DeviceContext() : GdiObject(ObjectKind::Dc) {}
    ~DeviceContext() override;
    DeviceInfo info{};
    DcState state;
    std::vector<DcState> saved;
    cairo_t *target = nullptr;  // referenced while attached
    cairo_matrix_t base{};      // cr's user space at attach time = device pixels
    // A window's paint context draws on the window's backing store, only
    // inside the paint's clip (device pixels; one box at least).
    std::shared_ptr<BitmapObject> surface;
    std::vector<DeviceBox> clip;
    void (*deleteHook)(HDC, void *) = nullptr;
    void *hookData = nullptr;
};

// The context behind a handle, or null (the table holds it, as FindObject's).
DeviceContext *FindDc(HDC dc);

// World (logical) -> device pixels under the context's current state.
Affine WorldToDevice(const DeviceContext &dc);

}  // namespace win32
