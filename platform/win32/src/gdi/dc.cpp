// Device contexts: creation and deletion, saved states, device capabilities,
// object selection and the simple per-context modes.
#include "dc.h"

#include "screen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace win32 {

namespace {

void Hold(DcState &s, int delta) {
    for (Selection *sel : {&s.font, &s.pen, &s.brush, &s.bitmap})
        if (sel->object) sel->object->selectedCount += delta;
}

Selection Stock(int index) {
    Selection s;
    s.handle = GetStockObject(index);
    s.object = ShareObject(s.handle);
    return s;
}

DcState DefaultState() {
    DcState s;
    s.font = Stock(SYSTEM_FONT);
    s.pen = Stock(BLACK_PEN);
    s.brush = Stock(WHITE_BRUSH);
    return s;
}

// A memory context draws into the bitmap selected into it.
void RetargetBitmap(HDC handle, DeviceContext &dc) {
    if (dc.info.kind != DeviceKind::Memory) return;
    auto *bitmap = static_cast<BitmapObject *>(dc.state.bitmap.object.get());
    if (!bitmap || !bitmap->surface) {
        SetDeviceTarget(handle, nullptr);
        return;
    }
    if (dc.target && cairo_get_target(dc.target) == bitmap->surface) return;
    cairo_t *cr = cairo_create(bitmap->surface);
    SetDeviceTarget(handle, cr);
    cairo_destroy(cr);
}

void ReplaceState(HDC handle, DeviceContext &dc, DcState next) {
    Hold(next, +1);
    Hold(dc.state, -1);
    dc.state = std::move(next);
    RetargetBitmap(handle, dc);
}

}  // namespace

DeviceContext::~DeviceContext() {
    if (target) cairo_destroy(target);
}

DeviceContext *FindDc(HDC dc) { return FindAs<DeviceContext>(dc, ObjectKind::Dc); }

Affine WorldToDevice(const DeviceContext &dc) {
    return Compose(FromXform(dc.state.world), PageToDevice(dc.state.mapping));
}

HDC CreateDeviceContext(const DeviceInfo &info) {
    auto dc = std::make_shared<DeviceContext>();
    dc->info = info;
    dc->state = DefaultState();
    if (info.kind == DeviceKind::Memory) {
        dc->state.bitmap.handle = DefaultBitmap();
        dc->state.bitmap.object = ShareObject(dc->state.bitmap.handle);
    }
    Hold(dc->state, +1);
    return static_cast<HDC>(AddObject(dc));
}

void SetDeviceTarget(HDC handle, cairo_t *cr) {
    auto dc = FindDc(handle);
    if (!dc) return;
    if (cr) cairo_reference(cr);
    if (dc->target) cairo_destroy(dc->target);
    dc->target = cr;
    if (cr) cairo_get_matrix(cr, &dc->base);
}

void SetDeviceSurface(HDC handle, std::shared_ptr<BitmapObject> bitmap, const std::vector<DeviceBox> &clip) {
    auto dc = FindDc(handle);
    if (!dc) return;
    dc->surface = std::move(bitmap);
    dc->clip.clear();
    if (!dc->surface) {
        SetDeviceTarget(handle, nullptr);
        return;
    }
    // cairo's drawing keeps to the same clip as the direct writes.
    cairo_t *cr = cairo_create(dc->surface->surface);
    for (const DeviceBox &box : clip) {
        DeviceBox inside{std::max(0L, box.left), std::max(0L, box.top),
                         std::min(long(dc->surface->width), box.right),
                         std::min(long(dc->surface->height), box.bottom)};
        if (inside.left >= inside.right || inside.top >= inside.bottom) continue;
        dc->clip.push_back(inside);
        cairo_rectangle(cr, inside.left, inside.top, inside.right - inside.left, inside.bottom - inside.top);
    }
    if (dc->clip.empty()) {
        // Nothing may change: an empty clip.
        dc->clip.push_back(DeviceBox{});
        cairo_rectangle(cr, 0, 0, 0, 0);
    }
    cairo_clip(cr);
    SetDeviceTarget(handle, cr);
    cairo_destroy(cr);
}

void ResetDeviceState(HDC handle) {
    auto dc = FindDc(handle);
    if (!dc) return;
    dc->saved.clear();
    DcState fresh = DefaultState();
    fresh.bitmap = dc->state.bitmap;  // a memory context keeps its drawing surface
    ReplaceState(handle, *dc, std::move(fresh));
}

void SetDeviceDeleteHook(HDC handle, void (*hook)(HDC, void *), void *data) {
    auto dc = FindDc(handle);
    if (!dc) return;
    dc->deleteHook = hook;
    dc->hookData = data;
}

bool IsDeviceContext(HDC handle) { return FindDc(handle) != nullptr; }

const DeviceInfo *GetDeviceInfo(HDC handle) {
    auto dc = FindDc(handle);
    return dc ? &dc->info : nullptr;
}

HDC CreateHeadlessDC(int width, int height, int dpiX, int dpiY, int mmX, int mmY) {
    if (width <= 0 || height <= 0 || dpiX <= 0 || dpiY <= 0 || mmX <= 0 || mmY <= 0) return nullptr;
    return CreateDeviceContext(DeviceInfo{DeviceKind::Display, width, height, dpiX, dpiY, mmX, mmY});
}

}  // namespace win32

using namespace win32;

HDC WINAPI CreateCompatibleDC(HDC reference) {
    DeviceInfo info;
    if (reference) {
        auto ref = FindDc(reference);
        if (!ref) return nullptr;
        info = ref->info;
    } else {
        info = GetScreenDeviceInfo();  // the screen as a window's paint context sees it
    }
    info.kind = DeviceKind::Memory;
    return CreateDeviceContext(info);
}

BOOL WINAPI DeleteDC(HDC handle) {
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    if (dc->deleteHook) {
        auto hook = dc->deleteHook;
        dc->deleteHook = nullptr;
        hook(handle, dc->hookData);
    }
    Hold(dc->state, -1);
    dc->state = DcState{};
    dc->saved.clear();
    SetDeviceTarget(handle, nullptr);
    dc->surface = nullptr;
    RemoveObject(handle);
    return TRUE;
}

int WINAPI SaveDC(HDC handle) {
    auto dc = FindDc(handle);
    if (!dc) return 0;
    dc->saved.push_back(dc->state);
    return static_cast<int>(dc->saved.size());
}

BOOL WINAPI RestoreDC(HDC handle, int which) {
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    long long depth = static_cast<long long>(dc->saved.size());
    // Positive: the state SaveDC returned that number for; negative: counted
    // back from the most recent one.
    long long index = which > 0 ? which - 1LL : depth + which;
    if (which == 0 || index < 0 || index >= depth) return FALSE;
    // Moved out, not copied: the states after it go, and no selection's
    // count is taken only to be dropped.
    DcState state = std::move(dc->saved[static_cast<size_t>(index)]);
    dc->saved.resize(static_cast<size_t>(index));
    ReplaceState(handle, *dc, std::move(state));
    return TRUE;
}

int WINAPI GetDeviceCaps(HDC handle, int index) {
    auto dc = FindDc(handle);
    if (!dc) return 0;
    const DeviceInfo &d = dc->info;
    switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return d.kind == DeviceKind::Printer ? DT_RASPRINTER : DT_RASDISPLAY;
    case HORZSIZE: return d.sizeMmX;
    case VERTSIZE: return d.sizeMmY;
    case HORZRES: return d.width;
    case VERTRES: return d.height;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS: return -1;
    case NUMFONTS: return 0;
    case ASPECTX:
    case ASPECTY: return 36;
    case ASPECTXY: return 51;
    case LOGPIXELSX: return d.logPixelsX;
    case LOGPIXELSY: return d.logPixelsY;
    case PHYSICALWIDTH: return d.kind == DeviceKind::Printer ? d.width : 0;
    case PHYSICALHEIGHT: return d.kind == DeviceKind::Printer ? d.height : 0;
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: return 0;
    default: return 0;
    }
}

HGDIOBJ WINAPI SelectObject(HDC handle, HGDIOBJ objectHandle) {
    auto dc = FindDc(handle);
    GdiObject *object = FindObject(objectHandle);
    if (!dc || !object) return nullptr;
    Selection *slot = nullptr;
    switch (object->kind) {
    case ObjectKind::Font: slot = &dc->state.font; break;
    case ObjectKind::Pen: slot = &dc->state.pen; break;
    case ObjectKind::Brush: slot = &dc->state.brush; break;
    case ObjectKind::Bitmap:
        // Only a memory context takes a bitmap, and a bitmap serves one
        // context (the default bitmap serves them all).
        if (dc->info.kind != DeviceKind::Memory) return nullptr;
        if (!object->stock && object->selectedCount > 0 && dc->state.bitmap.object.get() != object)
            return nullptr;
        slot = &dc->state.bitmap;
        break;
    case ObjectKind::Dc: return nullptr;
    }
    void *previous = slot->handle;
    object->selectedCount += 1;
    if (slot->object) slot->object->selectedCount -= 1;
    slot->handle = objectHandle;
    if (slot->object.get() != object) slot->object = ShareObject(objectHandle);
    RetargetBitmap(handle, *dc);
    return previous;
}

HGDIOBJ WINAPI GetCurrentObject(HDC handle, UINT type) {
    auto dc = FindDc(handle);
    if (!dc) return nullptr;
    switch (type) {
    case OBJ_FONT: return dc->state.font.handle;
    case OBJ_PEN: return dc->state.pen.handle;
    case OBJ_BRUSH: return dc->state.brush.handle;
    case OBJ_BITMAP: return dc->state.bitmap.handle;
    default: return nullptr;
    }
}

int WINAPI SetBkMode(HDC handle, int mode) {
    auto dc = FindDc(handle);
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    int old = dc->state.bkMode;
    dc->state.bkMode = mode;
    return old;
}

int WINAPI GetBkMode(HDC handle) {
    auto dc = FindDc(handle);
    return dc ? dc->state.bkMode : 0;
}

COLORREF WINAPI SetBkColor(HDC handle, COLORREF color) {
    auto dc = FindDc(handle);
    if (!dc) return CLR_INVALID;
    COLORREF old = dc->state.bkColor;
    dc->state.bkColor = color;  // kept whole; drawing takes the low 24 bits
    return old;
}

COLORREF WINAPI GetBkColor(HDC handle) {
    auto dc = FindDc(handle);
    return dc ? dc->state.bkColor : CLR_INVALID;
}

COLORREF WINAPI SetTextColor(HDC handle, COLORREF color) {
    auto dc = FindDc(handle);
    if (!dc) return CLR_INVALID;
    COLORREF old = dc->state.textColor;
    dc->state.textColor = color;
    return old;
}

COLORREF WINAPI GetTextColor(HDC handle) {
    auto dc = FindDc(handle);
    return dc ? dc->state.textColor : CLR_INVALID;
}

UINT WINAPI SetTextAlign(HDC handle, UINT align) {
    auto dc = FindDc(handle);
    if (!dc) return GDI_ERROR;
    UINT old = dc->state.textAlign;
    dc->state.textAlign = align;
    return old;
}

UINT WINAPI GetTextAlign(HDC handle) {
    auto dc = FindDc(handle);
    return dc ? dc->state.textAlign : GDI_ERROR;
}
