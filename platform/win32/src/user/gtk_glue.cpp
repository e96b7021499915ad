// The GTK side of a window: its toplevel's and drawing area's signals turned
// into the window's size, its shown backing surface, close requests and
// posted input messages.
#include <algorithm>

#include "objects.h"
#include "windows_internal.h"

namespace win32 {

namespace {

// The client area is kept in device pixels; GTK allocates and draws in its
// own, `scale` device pixels each.
int Scale(GtkWidget *widget) { return std::max(1, gtk_widget_get_scale_factor(widget)); }

void OnSizeAllocate(GtkWidget *widget, GdkRectangle *allocation, gpointer data) {
    Window *w = FindWindowRecord(HandleOf(data));
    if (!w || w->destroying) return;
    int scale = Scale(widget);
    int width = allocation->width * scale, height = allocation->height * scale;
    if (w->sized && width == w->clientWidth && height == w->clientHeight) return;
    ResizeClient(w, width, height);
}

gboolean OnDraw(GtkWidget *widget, cairo_t *cr, gpointer data) {
    Window *w = FindWindowRecord(HandleOf(data));
    if (w) w->shownPending = false;
    if (w && w->backing) {
        // One backing pixel on one device pixel, so the page stays sharp.
        double scale = Scale(widget);
        cairo_scale(cr, 1 / scale, 1 / scale);
        const FillRecord &fill = w->backing->fill;
        if (fill.uniform) {
            // The store is one colour outside the boxes it has drawn: the
            // server fills that colour, and only the boxes' pixels are sent.
            cairo_set_source_rgb(cr, ((fill.pixel >> 16) & 0xff) / 255.0, ((fill.pixel >> 8) & 0xff) / 255.0,
                                 (fill.pixel & 0xff) / 255.0);
            cairo_paint(cr);
            for (const DeviceBox &b : fill.drawn)
                cairo_rectangle(cr, b.left, b.top, b.right - b.left, b.bottom - b.top);
            cairo_clip(cr);
        }
        cairo_set_source_surface(cr, w->backing->surface, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
    } else {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    }
    return TRUE;
}

gboolean OnDelete(GtkWidget *, GdkEvent *, gpointer data) {
    HWND hwnd = HandleOf(data);
    Window *w = FindWindowRecord(hwnd);
    // The owner of an open message box takes no close request, as if disabled.
    if (w && w->modal == 0 && !w->destroying) SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    return TRUE;  // the window procedure decides
}

void OnGtkDestroy(GtkWidget *, gpointer data) {
    Window *w = FindWindowRecord(HandleOf(data));
    if (w) w->top = w->area = w->menuBar = nullptr;
}

gboolean OnKey(GtkWidget *, GdkEventKey *event, gpointer data) {
    PostKeyEvent(HandleOf(data), event);
    return FALSE;  // GTK goes on with mnemonics and the menu bar
}

gboolean OnButton(GtkWidget *widget, GdkEventButton *event, gpointer data) {
    if (event->button != 1 || (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE))
        return FALSE;
    MSG m{};
    m.hwnd = HandleOf(data);
    m.message = event->type == GDK_BUTTON_PRESS ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    int scale = Scale(widget);
    m.lParam = MAKELONG((int)(event->x * scale), (int)(event->y * scale));
    PostToQueue(m);
    return FALSE;
}

}  // namespace

void ConnectWindowSignals(Window *w) {
    gpointer data = w->handle;
    g_signal_connect(w->top, "delete-event", G_CALLBACK(OnDelete), data);
    g_signal_connect(w->top, "destroy", G_CALLBACK(OnGtkDestroy), data);
    g_signal_connect(w->top, "key-press-event", G_CALLBACK(OnKey), data);
    g_signal_connect(w->top, "key-release-event", G_CALLBACK(OnKey), data);
    g_signal_connect(w->area, "draw", G_CALLBACK(OnDraw), data);
    g_signal_connect(w->area, "size-allocate", G_CALLBACK(OnSizeAllocate), data);
    g_signal_connect(w->area, "button-press-event", G_CALLBACK(OnButton), data);
    g_signal_connect(w->area, "button-release-event", G_CALLBACK(OnButton), data);
}

}  // namespace win32
