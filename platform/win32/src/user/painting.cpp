// Invalidation and painting: the update region, the backing surface that the
// client area shows, WM_PAINT's BeginPaint/EndPaint and the class brush.
#include <algorithm>
#include <cstring>
#include <vector>

#include "device.h"
#include "display_screen.h"
#include "events.h"
#include "objects.h"
#include "screen.h"
#include "windows_internal.h"

namespace win32 {

namespace {

bool ToCairoRect(const RECT *rect, cairo_rectangle_int_t *out) {
    if (rect->right <= rect->left || rect->bottom <= rect->top) return false;
    *out = {rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top};
    return true;
}

// What GTK must show again after a paint: where the backing store's pixels
// may have changed. When the store was of one background colour outside the
// boxes it recorded before and after the paint, the box round those (GTK
// draws a region through its box round it in any case); else all that the
// paint could reach.
cairo_region_t *ChangedByPaint(Window *w) {
    if (!w->backing) return cairo_region_copy(w->paintRegion);
    const FillRecord &after = w->backing->fill;
    if (!w->paintBeforeKnown || !after.uniform || after.pixel != w->paintBeforePixel)
        return cairo_region_copy(w->paintRegion);
    DeviceBox changed{};
    for (const DeviceBox &b : w->paintBefore) IncludeBox(&changed, b);
    for (const DeviceBox &b : after.drawn) IncludeBox(&changed, b);
    cairo_rectangle_int_t r{int(changed.left), int(changed.top), int(changed.right - changed.left),
                            int(changed.bottom - changed.top)};
    cairo_region_t *region = cairo_region_create_rectangle(&r);
    cairo_region_intersect(region, w->paintRegion);
    return region;
}

// A region of device pixels as GTK's pixels, `scale` device pixels each,
// rounded outward (takes the region over).
cairo_region_t *InWidgetPixels(cairo_region_t *device, int scale) {
    if (scale <= 1) return device;
    cairo_region_t *widget = cairo_region_create();
    int n = cairo_region_num_rectangles(device);
    for (int i = 0; i < n; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(device, i, &r);
        int left = r.x / scale, top = r.y / scale;  // never negative: inside the client area
        cairo_rectangle_int_t g{left, top, (r.x + r.width + scale - 1) / scale - left,
                                (r.y + r.height + scale - 1) / scale - top};
        cairo_region_union_rectangle(widget, &g);
    }
    cairo_region_destroy(device);
    return widget;
}

}  // namespace

bool EraseWithClassBrush(Window *w, HDC dc) {
    HBRUSH brush = w->cls.record.hbrBackground;
    if (!GetBrushColor(brush, nullptr)) return false;
    // The paint context clips the fill to the update region; on the
    // backing store it is a solid fill of the pixels.
    HGDIOBJ old = SelectObject(dc, brush);
    PatBlt(dc, 0, 0, w->clientWidth, w->clientHeight, PATCOPY);
    SelectObject(dc, old);
    return true;
}

void Invalidate(Window *w, const cairo_rectangle_int_t *rect, bool erase) {
    cairo_rectangle_int_t client = {0, 0, w->clientWidth, w->clientHeight};
    cairo_region_t *add = cairo_region_create_rectangle(rect ? rect : &client);
    cairo_region_intersect_rectangle(add, &client);
    if (!cairo_region_is_empty(add)) {
        cairo_region_union(w->update, add);
        if (erase) w->erasePending = true;
    }
    cairo_region_destroy(add);
}

// A new client size: a new backing surface holding what still fits of the
// old one, WM_SIZE, and the part to repaint.
void ResizeClient(Window *w, int width, int height) {
    int oldWidth = w->clientWidth, oldHeight = w->clientHeight;
    bool first = !w->sized;
    COLORREF color;
    uint32_t background = GetBrushColor(w->cls.record.hbrBackground, &color) ? SolidPixel(color) : 0;
    std::shared_ptr<BitmapObject> backing =
        CreateBackingStore(std::max(width, 1), std::max(height, 1), background);
    if (backing) {
        if (w->backing) {
            cairo_t *cr = cairo_create(backing->surface);
            cairo_set_source_surface(cr, w->backing->surface, 0, 0);
            cairo_paint(cr);
            cairo_destroy(cr);
            cairo_surface_flush(backing->surface);
            NoteDrawn(*backing, DeviceBox{0, 0, w->backing->width, w->backing->height});
        }
    }
    w->backing = std::move(backing);
    w->clientWidth = width;
    w->clientHeight = height;
    w->sized = true;

    bool whole = first || ((w->cls.record.style & CS_HREDRAW) && width != oldWidth) ||
                 ((w->cls.record.style & CS_VREDRAW) && height != oldHeight);
    if (whole) {
        cairo_region_destroy(w->update);
        w->update = cairo_region_create();
        Invalidate(w, nullptr, true);
    } else {
        cairo_rectangle_int_t client = {0, 0, width, height};
        cairo_rectangle_int_t kept = {0, 0, oldWidth, oldHeight};
        cairo_region_t *fresh = cairo_region_create_rectangle(&client);
        cairo_region_subtract_rectangle(fresh, &kept);
        cairo_region_union(w->update, fresh);
        cairo_region_intersect_rectangle(w->update, &client);
        if (!cairo_region_is_empty(fresh)) w->erasePending = true;
        cairo_region_destroy(fresh);
    }
    LogEvent("size window=%s width=%d height=%d repaint=%s", w->cls.name.c_str(), width, height,
             whole ? "all" : "new");

    GtkWindow *top = GTK_WINDOW(w->top);
    WPARAM kind = gtk_window_is_maximized(top) ? SIZE_MAXIMIZED : SIZE_RESTORED;
    SendMessageA(w->handle, WM_SIZE, kind, MAKELONG(width, height));
}

bool HasPendingPaint(HWND *window) {
    for (Window *w : AllWindows()) {
        if (w->sized && !w->destroying && w->top && gtk_widget_get_visible(w->top) &&
            !cairo_region_is_empty(w->update)) {
            *window = w->handle;
            return true;
        }
    }
    return false;
}

void PresentPaintedWindows() {
    bool any = false;
    for (Window *w : AllWindows()) {
        if (!w->shownPending) continue;
        w->shownPending = false;
        GdkWindow *window = w->area ? gtk_widget_get_window(w->area) : nullptr;
        if (window == nullptr) continue;
        // Deprecated, but still GTK 3's one way to have the expose now
        // rather than at the frame clock's next tick.
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        gdk_window_process_updates(window, FALSE);
        G_GNUC_END_IGNORE_DEPRECATIONS
        any = true;
    }
    if (any) gdk_display_flush(gdk_display_get_default());
}

}  // namespace win32

using namespace win32;

BOOL WINAPI UpdateWindow(HWND hwnd) {
    Window *w = FindWindowRecord(hwnd);
    if (w == nullptr) return FALSE;
    if (!cairo_region_is_empty(w->update)) SendMessageA(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL WINAPI InvalidateRect(HWND hwnd, const RECT *rect, BOOL erase) {
    if (hwnd == nullptr) {
        for (Window *w : AllWindows()) Invalidate(w, nullptr, erase);
        return TRUE;
    }
    Window *w = FindWindowRecord(hwnd);
    if (w == nullptr) return FALSE;
    cairo_rectangle_int_t r;
    if (rect == nullptr)
        Invalidate(w, nullptr, erase);
    else if (ToCairoRect(rect, &r))
        Invalidate(w, &r, erase);
    return TRUE;
}

BOOL WINAPI ValidateRect(HWND hwnd, const RECT *rect) {
    Window *w = FindWindowRecord(hwnd);
    if (w == nullptr) return FALSE;
    cairo_rectangle_int_t r;
    if (rect == nullptr) {
        cairo_region_destroy(w->update);
        w->update = cairo_region_create();
    } else if (ToCairoRect(rect, &r)) {
        cairo_region_subtract_rectangle(w->update, &r);
    }
    return TRUE;
}

BOOL WINAPI GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
    Window *w = FindWindowRecord(hwnd);
    if (w == nullptr) return FALSE;
    cairo_rectangle_int_t e;
    cairo_region_get_extents(w->update, &e);
    bool empty = cairo_region_is_empty(w->update);
    if (rect) *rect = empty ? RECT{0, 0, 0, 0} : RECT{e.x, e.y, e.x + e.width, e.y + e.height};
    return !empty;
}

HDC WINAPI BeginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
    Window *w = FindWindowRecord(hwnd);
    if (w == nullptr || paint == nullptr || w->paintDc != nullptr) return nullptr;
    std::memset(paint, 0, sizeof *paint);

    cairo_rectangle_int_t client = {0, 0, w->clientWidth, w->clientHeight};
    cairo_region_t *region = cairo_region_copy(w->update);
    cairo_region_intersect_rectangle(region, &client);
    cairo_region_destroy(w->update);
    w->update = cairo_region_create();
    bool erase = w->erasePending;
    w->erasePending = false;

    HDC dc = CreateDeviceContext(GetScreenDeviceInfo());
    if (dc == nullptr) {
        cairo_region_destroy(region);
        return nullptr;
    }
    if (w->backing) {
        std::vector<DeviceBox> clip;
        int n = cairo_region_num_rectangles(region);
        for (int i = 0; i < n; ++i) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(region, i, &r);
            clip.push_back(DeviceBox{r.x, r.y, r.x + r.width, r.y + r.height});
        }
        SetDeviceSurface(dc, w->backing, clip);
    }
    w->paintDc = dc;
    w->paintRegion = region;
    w->paintBeforeKnown = w->backing && w->backing->fill.uniform;
    if (w->paintBeforeKnown) {
        w->paintBeforePixel = w->backing->fill.pixel;
        w->paintBefore = w->backing->fill.drawn;
    }

    cairo_rectangle_int_t e;
    cairo_region_get_extents(region, &e);
    paint->hdc = dc;
    paint->rcPaint =
        cairo_region_is_empty(region) ? RECT{0, 0, 0, 0} : RECT{e.x, e.y, e.x + e.width, e.y + e.height};
    if (erase) paint->fErase = SendMessageA(hwnd, WM_ERASEBKGND, (WPARAM)dc, 0) == 0;
    return dc;
}

BOOL WINAPI EndPaint(HWND hwnd, const PAINTSTRUCT *paint) {
    if (paint == nullptr) return FALSE;
    Window *w = FindWindowRecord(hwnd);
    if (w && w->paintDc == paint->hdc) {
        w->paintDc = nullptr;
        DeleteDC(paint->hdc);
        if (w->area && w->paintRegion) {
            cairo_region_t *changed = InWidgetPixels(ChangedByPaint(w), gtk_widget_get_scale_factor(w->area));
            if (!cairo_region_is_empty(changed)) {
                gtk_widget_queue_draw_region(w->area, changed);
                w->shownPending = true;
            }
            cairo_region_destroy(changed);
        }
        if (w->paintRegion) cairo_region_destroy(w->paintRegion);
        w->paintRegion = nullptr;
        LogEvent("paint window=%s width=%d height=%d", w->cls.name.c_str(), w->clientWidth, w->clientHeight);
        return TRUE;
    }
    DeleteDC(paint->hdc);
    return TRUE;
}

HDC WINAPI GetDC(HWND hwnd) {
    // Only the whole screen: nothing here draws on a window outside its paint.
    if (hwnd != nullptr) return nullptr;
    if (gdk_display_get_default() != nullptr) UseDisplayScreen();
    return CreateDeviceContext(GetScreenDeviceInfo());
}

int WINAPI ReleaseDC(HWND hwnd, HDC dc) { return hwnd == nullptr && DeleteDC(dc) ? 1 : 0; }
