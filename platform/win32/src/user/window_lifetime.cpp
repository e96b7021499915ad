// Window lifetime: the window table, creation as a GTK toplevel with the
// class's menu bar and a drawing area, showing, moving, titles, destruction.
#include <algorithm>
#include <memory>

#include "device.h"
#include "display_screen.h"
#include "events.h"
#include "screen.h"
#include "core/bounded.h"
#include "windows_internal.h"

namespace win32 {

namespace {

// Keeps one record per window and hands out handles that lead to it, so a destroyed window is
// simply not found. CreateWindowExA builds the GTK widgets, lists the record here and only then
// sends WM_NCCREATE and WM_CREATE, since calls made from those messages look the window up.
// ShowWindow maps the toplevel and runs GTK's loop until the first allocation has come.
// DestroyWindow sends its last messages while the record is still listed, then unlists it before
// freeing widgets and regions. This vector owns the records; the pointers that lookups return are
// borrowed.
std::vector<std::unique_ptr<Window>> windows;  // in creation order
// Creation takes this value and adds 4, giving 0x10010, 0x10014, 0x10018. No value is put back, so
// a stale handle does not come to mean a newer window.
uintptr_t nextHandle = 0x10010;

// The standard application icon, as one image of the size window lists
// show. Given the icon's name instead, GTK would decode every size the theme
// has, up to 512 pixels, before the window's first frame; one image, set
// when the painted page is first drawn (in an idle moment after that frame),
// keeps that cost out of the start-up.
constexpr int kIconSize = 48;

gboolean SetStandardIcon(gpointer handle) {
    Window *w = FindWindowRecord(static_cast<HWND>(handle));
    if (w && w->top && !w->destroying) {
        GdkPixbuf *icon = gtk_icon_theme_load_icon(gtk_icon_theme_get_default(), "application-x-executable",
                                                   kIconSize, GTK_ICON_LOOKUP_FORCE_SIZE, nullptr);
        if (icon) {
            gtk_window_set_icon(GTK_WINDOW(w->top), icon);
            g_object_unref(icon);
        }
    }
    return G_SOURCE_REMOVE;
}

gboolean SetIconAfterFirstPaint(GtkWidget *area, cairo_t *, gpointer handle) {
    Window *w = FindWindowRecord(static_cast<HWND>(handle));
    // Not yet while the page still waits to be painted.
    if (w && (!w->backing || !cairo_region_is_empty(w->update))) return FALSE;
    g_signal_handlers_disconnect_by_func(area, reinterpret_cast<gpointer>(SetIconAfterFirstPaint), handle);
    g_idle_add(SetStandardIcon, handle);
    return FALSE;
}

}  // namespace

Window *FindWindowRecord(HWND window) {
    for (auto &w : windows)
        if (w->handle == window) return w.get();
    return nullptr;
}

std::vector<Window *> AllWindows() {
    std::vector<Window *> all;
    for (auto &w : windows) all.push_back(w.get());
    return all;
}

}  // namespace win32

using namespace win32;

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                            LPVOID param) {
    if (className == nullptr || IS_INTRESOURCE(className)) return nullptr;
    const WindowClass *cls = FindWindowClass(className);
    if (cls == nullptr) return nullptr;
    if (gdk_display_get_default() == nullptr) return nullptr;  // no display to show it on
    UseDisplayScreen();

    auto owned = std::make_unique<Window>();
    Window *w = owned.get();
    w->handle = reinterpret_cast<HWND>(nextHandle);
    nextHandle += 4;
    w->cls = *cls;
    w->proc = w->cls.record.lpfnWndProc;
    w->title = windowName ? windowName : "";
    w->update = cairo_region_create();

    w->top = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(w->top), AnsiToUtf8(w->title.c_str()).c_str());
    gtk_window_set_resizable(GTK_WINDOW(w->top), (style & WS_THICKFRAME) != 0);
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(w->top), box);
    AddClassMenuBar(w, menu, box, className);

    w->area = gtk_drawing_area_new();
    gtk_widget_set_hexpand(w->area, TRUE);
    gtk_widget_set_vexpand(w->area, TRUE);
    gtk_widget_add_events(w->area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
    gtk_box_pack_start(GTK_BOX(box), w->area, TRUE, TRUE, 0);

    // Default placement: three quarters of the screen, as a new top-level
    // window usually gets.
    // Sizes and places are in device pixels, GTK's in its own.
    DeviceInfo screen = GetScreenDeviceInfo();
    int scale = DisplayScale();
    int w0 = width == CW_USEDEFAULT ? screen.width * 3 / 4 : width;
    int h0 = width == CW_USEDEFAULT ? screen.height * 3 / 4 : height;
    gtk_window_set_default_size(GTK_WINDOW(w->top), std::max(w0 / scale, 1), std::max(h0 / scale, 1));
    if (x != CW_USEDEFAULT) gtk_window_move(GTK_WINDOW(w->top), x / scale, y / scale);

    // Before the signals that draw, since the draw handler ends the emission.
    g_signal_connect(w->area, "draw", G_CALLBACK(SetIconAfterFirstPaint), w->handle);
    ConnectWindowSignals(w);
    windows.push_back(std::move(owned));

    CREATESTRUCTA create{};
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    create.cx = w0;
    create.cy = h0;
    create.x = x;
    create.y = y;
    create.style = (LONG)style;
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;
    HWND hwnd = w->handle;
    if (!SendMessageA(hwnd, WM_NCCREATE, 0, (LPARAM)&create) ||
        SendMessageA(hwnd, WM_CREATE, 0, (LPARAM)&create) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    LogEvent("window created class=%s title=%s", className, w->title.c_str());
    if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

BOOL WINAPI DestroyWindow(HWND hwnd) {
    Window *w = FindWindowRecord(hwnd);
    if (w == nullptr || w->destroying) return FALSE;
    // Set before the messages go out, so a handler that calls DestroyWindow again gets FALSE
    // instead of a second teardown. This also keeps w valid across both sends.
    w->destroying = true;
    SendMessageA(hwnd, WM_DESTROY, 0, 0);
    SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
    LogEvent("window destroyed class=%s", w->cls.name.c_str());
    auto it = std::find_if(windows.begin(), windows.end(), [&](auto &p) { return p.get() == w; });
    // Ownership moves out of the table first, so lookups made while GTK destroys the widgets no
    // longer find the window, yet the record lives until this function returns.
    std::unique_ptr<Window> owned = std::move(*it);
    windows.erase(it);
    if (owned->top) gtk_widget_destroy(owned->top);
    if (owned->update) cairo_region_destroy(owned->update);
    if (owned->paintRegion) cairo_region_destroy(owned->paintRegion);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND hwnd) { return FindWindowRecord(hwnd) != nullptr; }

BOOL WINAPI ShowWindow(HWND hwnd, int command) {
    Window *w = FindWindowRecord(hwnd);
    if (w == nullptr || w->top == nullptr) return FALSE;
    BOOL wasVisible = gtk_widget_get_visible(w->top);
    GtkWindow *top = GTK_WINDOW(w->top);
    switch (command) {
    case SW_HIDE: gtk_widget_hide(w->top); return wasVisible;
    case SW_SHOWMAXIMIZED: gtk_window_maximize(top); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE: gtk_window_iconify(top); break;
    case SW_RESTORE:
        gtk_window_unmaximize(top);
        gtk_window_deiconify(top);
        break;
    default: break;
    }
    gtk_widget_show_all(w->top);
    if (command == SW_SHOWNOACTIVATE || command == SW_SHOWNA || command == SW_SHOWMINNOACTIVE)
        gtk_window_set_focus_on_map(top, FALSE);
    // Wait for the first allocation so the program knows its size before
    // it paints.
    gint64 deadline = g_get_monotonic_time() + 3 * G_USEC_PER_SEC;
    // Events run in this loop may destroy the window, so the record is looked up again on each
    // round. The wait ends after three seconds at the latest, and at once for a window that
    // already has its size.
    while ((w = FindWindowRecord(hwnd)) != nullptr && !w->sized && g_get_monotonic_time() < deadline) {
        if (gtk_events_pending())
            gtk_main_iteration_do(FALSE);
        else
            g_usleep(1000);
    }
    return wasVisible;
}

BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    Window *w = FindWindowRecord(hwnd);
    if (w == nullptr || w->top == nullptr) return FALSE;
    int scale = DisplayScale();
    // Both calls are requests to GTK; the stored client size is not touched here. GetClientRect
    // therefore keeps giving the old size until a new allocation is handled.
    gtk_window_move(GTK_WINDOW(w->top), x / scale, y / scale);
    gtk_window_resize(GTK_WINDOW(w->top), std::max(width / scale, 1), std::max(height / scale, 1));
    if (repaint) InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect) {
    Window *w = FindWindowRecord(hwnd);
    if (w == nullptr || rect == nullptr) return FALSE;
    *rect = RECT{0, 0, w->clientWidth, w->clientHeight};
    return TRUE;
}

int WINAPI GetWindowTextA(HWND hwnd, LPSTR text, int size) {
    Window *w = FindWindowRecord(hwnd);
    // A size of zero or less is turned away before the cast, which would make a negative one huge.
    if (w == nullptr || text == nullptr || size <= 0) return 0;
    return (int)core::CopyText(w->title, text, (size_t)size);
}

BOOL WINAPI SetWindowTextA(HWND hwnd, LPCSTR text) {
    return FindWindowRecord(hwnd) != nullptr && SendMessageA(hwnd, WM_SETTEXT, 0, (LPARAM)text);
}
