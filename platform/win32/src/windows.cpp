// Window classes and windows: a GTK toplevel with the class's menu bar and
// a drawing area whose contents the program paints through WM_PAINT into a
// backing surface.
#include "common/cp1252.h"
#include "device.h"
#include "events.h"
#include "objects.h"
#include "resources.h"
#include "screen.h"
#include "windows_internal.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace win32 {

namespace {

// Maps window classes and windows onto GTK and turns GTK signals into window messages. Signals
// carry a handle, not a pointer, and each handler looks the record up, so a late signal for a
// destroyed window finds nothing. Input and menu commands are posted to the queue, while size
// changes and close requests are sent directly. Invalidation gathers in a window's update region;
// BeginPaint takes that region as the clip for drawing on the backing surface, EndPaint queues it
// for redraw, and OnDraw copies the surface to the screen. Classes must be registered before
// windows name them.
std::map<std::string, WindowClass> classes;    // keyed by upper-cased name
std::vector<std::unique_ptr<Window>> windows;  // in creation order
// Starts above zero and grows by 4 for each window, so null matches no record and a used handle is
// not given out again.
uintptr_t nextHandle = 0x10010;

// Folds only a to z, whatever the locale, so "MainWnd" and "MAINWND" share one key while accented
// letters stay distinct. Null gives an empty string.
std::string Upper(const char *s) {
    std::string u = s ? s : "";
    for (char &c : u)
        if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
    return u;
}

HWND HandleOf(gpointer data) { return static_cast<HWND>(data); }

// Paints everything the context's clip allows: the whole surface from ResizeClient, only the
// update region from WM_ERASEBKGND. Without a brush colour it leaves the pixels alone. Save and
// restore keep the fill colour from leaking into the program's later drawing.
void FillWithClassBrush(Window *w, cairo_t *cr) {
    COLORREF color = RGB(255, 255, 255);
    if (!GetBrushColor(w->cls.record.hbrBackground, &color)) return;
    cairo_save(cr);
    cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Adds to the update region without painting. A null rect means the whole client area. The
// rectangle is clipped first: in a client of 200 by 100, one at 150,50 of size 100 by 100 adds
// only 50 by 50. If nothing is left, no erase is requested either.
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
    // Cairo gets at least one pixel each way, while clientWidth and clientHeight below keep the
    // true values, zero included.
    cairo_surface_t *backing =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(width, 1), std::max(height, 1));
    cairo_t *cr = cairo_create(backing);
    // The brush goes down first so that newly gained area has the background colour; the old
    // pixels are then copied over it at the top left, and what no longer fits is cut off.
    FillWithClassBrush(w, cr);
    if (w->backing) {
        cairo_set_source_surface(cr, w->backing, 0, 0);
        cairo_paint(cr);
        // Drops the window's own reference. The context still holds the old surface as its source
        // until cairo_destroy releases it.
        cairo_surface_destroy(w->backing);
    }
    cairo_destroy(cr);
    w->backing = backing;
    w->clientWidth = width;
    w->clientHeight = height;
    w->sized = true;

    // The first allocation repaints everything, as does a change of width under CS_HREDRAW or of
    // height under CS_VREDRAW. Other changes keep the old pixels and repaint only what was gained.
    bool whole = first || ((w->cls.record.style & CS_HREDRAW) && width != oldWidth) ||
                 ((w->cls.record.style & CS_VREDRAW) && height != oldHeight);
    if (whole) {
        cairo_region_destroy(w->update);
        w->update = cairo_region_create();
        // Must follow the assignment of the new client size, because Invalidate clips to it.
        Invalidate(w, nullptr, true);
    } else {
        cairo_rectangle_int_t client = {0, 0, width, height};
        cairo_rectangle_int_t kept = {0, 0, oldWidth, oldHeight};
        cairo_region_t *fresh = cairo_region_create_rectangle(&client);
        // Growing from 200 by 100 to 300 by 100 leaves the strip from x 200 to 300. Shrinking
        // leaves nothing, so no erase is asked for.
        cairo_region_subtract_rectangle(fresh, &kept);
        cairo_region_union(w->update, fresh);
        // Damage still waiting from before a shrink may lie outside the new client area and is cut
        // away here.
        cairo_region_intersect_rectangle(w->update, &client);
        if (!cairo_region_is_empty(fresh)) w->erasePending = true;
        cairo_region_destroy(fresh);
    }
    LogEvent("size window=%s width=%d height=%d repaint=%s", w->cls.name.c_str(), width, height,
             whole ? "all" : "new");

    GtkWindow *top = GTK_WINDOW(w->top);
    WPARAM kind = gtk_window_is_maximized(top) ? SIZE_MAXIMIZED : SIZE_RESTORED;
    // Sent last, when surface, size and update region already agree, so a WM_SIZE handler that
    // calls GetClientRect or InvalidateRect works with the new size.
    SendMessageA(w->handle, WM_SIZE, kind, MAKELONG(width, height));
}

void OnSizeAllocate(GtkWidget *, GdkRectangle *allocation, gpointer data) {
    Window *w = FindWindowRecord(HandleOf(data));
    if (!w || w->destroying) return;
    // GTK may allocate the same size again; without this test each repeat would rebuild the
    // surface and send another WM_SIZE. The first allocation passes whatever its size, since sized
    // is still false.
    if (w->sized && allocation->width == w->clientWidth && allocation->height == w->clientHeight) return;
    ResizeClient(w, allocation->width, allocation->height);
}

// Runs no program code: it only copies what earlier paints left in the backing surface, so
// uncovering a window needs no WM_PAINT. Before the first allocation there is no surface and the
// area is shown white.
gboolean OnDraw(GtkWidget *, cairo_t *cr, gpointer data) {
    Window *w = FindWindowRecord(HandleOf(data));
    if (w && w->backing) {
        cairo_set_source_surface(cr, w->backing, 0, 0);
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
    // TRUE stops GTK's default handler, which would destroy the toplevel. The request goes on as
    // WM_SYSCOMMAND, then WM_CLOSE, and DefWindowProcA answers that with DestroyWindow.
    return TRUE;  // the window procedure decides
}

// Covers a toplevel that GTK destroys while the record is still listed: the widget pointers are
// cleared, and the functions that use them test for null. When DestroyWindow is the cause, the
// record is already unlisted and this does nothing.
void OnGtkDestroy(GtkWidget *, gpointer data) {
    Window *w = FindWindowRecord(HandleOf(data));
    if (w) w->top = w->area = w->menuBar = nullptr;
}

void OnMenuActivate(GtkMenuItem *item, gpointer data) {
    UINT id = GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(item), "sp-command"));
    MSG m{};
    m.hwnd = HandleOf(data);
    m.message = WM_COMMAND;
    // The high word of 0 marks the command as coming from a menu. It is posted, so the program
    // handles it after GTK's activate signal has returned.
    m.wParam = MAKELONG(id, 0);
    PostToQueue(m);
}

// Virtual-key code of a GDK key, 0 when it has none here.
UINT VirtualKey(guint keyval) {
    // Letters share one code in either case, so both 'a' and 'A' give 0x41.
    guint upper = gdk_keyval_to_upper(keyval);
    if ((upper >= 'A' && upper <= 'Z') || (upper >= '0' && upper <= '9')) return upper;
    // F1 to F12 are consecutive in both numberings: F5 is 4 past F1 and gives 0x74.
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) return 0x70 + (keyval - GDK_KEY_F1);
    switch (keyval) {
    case GDK_KEY_BackSpace: return 0x08;
    case GDK_KEY_Tab: return 0x09;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter: return 0x0D;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R: return 0x10;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R: return 0x11;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R: return 0x12;
    case GDK_KEY_Escape: return 0x1B;
    case GDK_KEY_space: return 0x20;
    case GDK_KEY_Left: return 0x25;
    case GDK_KEY_Up: return 0x26;
    case GDK_KEY_Right: return 0x27;
    case GDK_KEY_Down: return 0x28;
    default: return 0;
    }
}

}  // namespace

// A character of 0 is what OnKey passes for a key that has none in ASCII.
void QueueKeyCharacter(char c);  // messages.cpp

namespace {

gboolean OnKey(GtkWidget *, GdkEventKey *event, gpointer data) {
    UINT vk = VirtualKey(event->keyval);
    if (vk == 0) return FALSE;
    // GDK's state describes the modifiers before the event, so pressing Alt itself does not show
    // there yet; the test for 0x12 makes that press a system key too.
    bool alt = (event->state & GDK_MOD1_MASK) != 0 || vk == 0x12;
    bool down = event->type == GDK_KEY_PRESS;
    MSG m{};
    m.hwnd = HandleOf(data);
    m.message = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    m.wParam = vk;
    // Packs a repeat count of 1, the hardware code in bits 16 to 23 and, for a release, bits 30
    // and 31. Code 38 gives 0x00260001 when pressed and 0xC0260001 when released.
    m.lParam = 1 | ((LPARAM)(event->hardware_keycode & 0xFF) << 16) | (down ? 0 : (LPARAM)0xC0000000u);
    if (down) {
        gunichar u = gdk_keyval_to_unicode(event->keyval);
        // Noted before the key message is posted, so the character is there when that message is
        // taken from the queue. A release notes none.
        QueueKeyCharacter(u > 0 && u < 0x80 ? (char)u : 0);
    }
    PostToQueue(m);
    return FALSE;  // GTK goes on with mnemonics and the menu bar
}

gboolean OnButton(GtkWidget *, GdkEventButton *event, gpointer data) {
    // GDK reports a double click as an extra event beside the ordinary presses. It is dropped
    // here, so the program sees two plain presses and releases.
    if (event->button != 1 || (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE))
        return FALSE;
    MSG m{};
    m.hwnd = HandleOf(data);
    m.message = event->type == GDK_BUTTON_PRESS ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    // Coordinates are relative to the drawing area, which is the client area: x goes in the low
    // word and y in the high one, so 120,45 becomes 0x002D0078.
    m.lParam = MAKELONG((int)event->x, (int)event->y);
    PostToQueue(m);
    return FALSE;
}

// Calls itself for each popup, with bar false below the top level. The returned widget is not yet
// in a container; the caller packs it or attaches it as a submenu, and that parent then owns it.
GtkWidget *BuildMenu(const std::vector<MenuItem> &items, HWND hwnd, bool bar) {
    GtkWidget *shell = bar ? gtk_menu_bar_new() : gtk_menu_new();
    for (const MenuItem &item : items) {
        GtkWidget *widget;
        if (item.separator) {
            widget = gtk_separator_menu_item_new();
        } else {
            std::string label = MnemonicLabel(item.text);
            widget = gtk_menu_item_new_with_mnemonic(label.c_str());
            if (item.popup()) {
                gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), BuildMenu(item.items, hwnd, false));
            } else {
                // The identifier travels on the widget itself, since the signal's data slot
                // already carries the window handle. OnMenuActivate reads it back under the same
                // key.
                g_object_set_data(G_OBJECT(widget), "sp-command", GUINT_TO_POINTER(item.id));
                g_signal_connect(widget, "activate", G_CALLBACK(OnMenuActivate), hwnd);
            }
            if (item.flags & 0x0003) gtk_widget_set_sensitive(widget, FALSE);  // grayed or disabled
        }
        gtk_menu_shell_append(GTK_MENU_SHELL(shell), widget);
    }
    return shell;
}

// "&File{&Print=1|-|E&xit=2} &Help{...}": the menu as built, for the event log.
std::string DescribeMenu(const std::vector<MenuItem> &items) {
    std::string text;
    for (const MenuItem &item : items) {
        // A popup is set off from the item before it by a space, anything else by a bar. The first
        // item of a level gets neither.
        if (!text.empty()) text += item.separator || !item.popup() ? "|" : " ";
        if (item.separator)
            text += "-";
        else if (item.popup())
            text += item.text + "{" + DescribeMenu(item.items) + "}";
        else
            text += item.text + "=" + std::to_string(item.id);
    }
    return text;
}

}  // namespace

// A linear search by handle. The pointer is borrowed from the table and is good only until the
// window is destroyed, so code that lets messages or events run must look it up again or know that
// destruction is held off.
Window *FindWindowRecord(HWND window) {
    for (auto &w : windows)
        if (w->handle == window) return w.get();
    return nullptr;
}

// A snapshot of the pointers, so the caller's loop does not walk the table itself. It does not
// keep the records alive.
std::vector<Window *> AllWindows() {
    std::vector<Window *> all;
    for (auto &w : windows) all.push_back(w.get());
    return all;
}

// Gives the first window in creation order that can be painted now. Hidden windows and those
// without a first allocation keep their damage for later. When it returns false, *window is left
// untouched.
bool HasPendingPaint(HWND *window) {
    for (auto &w : windows) {
        if (w->sized && !w->destroying && w->top && gtk_widget_get_visible(w->top) &&
            !cairo_region_is_empty(w->update)) {
            *window = w->handle;
            return true;
        }
    }
    return false;
}

std::string AnsiToUtf8(const char *text) { return text ? core::cp1252::ToUtf8(text) : std::string(); }

}  // namespace win32

using namespace win32;

ATOM WINAPI RegisterClassA(const WNDCLASSA *record) {
    // Names given as an ordinal are refused, because the registry is keyed by text; a class
    // without a procedure is refused as well.
    if (record == nullptr || record->lpszClassName == nullptr || IS_INTRESOURCE(record->lpszClassName) ||
        record->lpfnWndProc == nullptr)
        return 0;
    std::string key = Upper(record->lpszClassName);
    if (classes.count(key)) return 0;  // already registered
    WindowClass cls;
    cls.record = *record;
    cls.name = record->lpszClassName;
    if (record->lpszMenuName != nullptr) {
        if (IS_INTRESOURCE(record->lpszMenuName)) {
            // An ordinal is a number stored in the pointer, so record.lpszMenuName keeps it for
            // good. A named menu must be read from menuName, since the record still holds the
            // caller's own pointer.
            cls.menuIsOrdinal = true;
        } else {
            cls.menuName = record->lpszMenuName;
        }
    }
    cls.record.lpszClassName = nullptr;  // the copies above are what is kept
    classes[key] = cls;
    // Counts up from 0xC000, one for each class registered. Lookups here go by name and do not use
    // the atom.
    static ATOM nextAtom = 0xC000;
    return nextAtom++;
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                            LPVOID param) {
    if (className == nullptr || IS_INTRESOURCE(className)) return nullptr;
    auto found = classes.find(Upper(className));
    if (found == classes.end()) return nullptr;
    if (gdk_display_get_default() == nullptr) return nullptr;  // no display to show it on

    auto owned = std::make_unique<Window>();
    Window *w = owned.get();
    w->handle = reinterpret_cast<HWND>(nextHandle);
    nextHandle += 4;
    // A copy, so the window does not depend on the registry's entry staying where it is.
    w->cls = found->second;
    w->proc = w->cls.record.lpfnWndProc;
    w->style = style;
    w->title = windowName ? windowName : "";
    w->update = cairo_region_create();
    gpointer data = w->handle;

    w->top = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(w->top), AnsiToUtf8(w->title.c_str()).c_str());
    gtk_window_set_icon_name(GTK_WINDOW(w->top), "application-x-executable");
    gtk_window_set_resizable(GTK_WINDOW(w->top), (style & WS_THICKFRAME) != 0);
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(w->top), box);

    std::vector<MenuItem> items;
    const char *menuName = w->cls.menuIsOrdinal ? w->cls.record.lpszMenuName : w->cls.menuName.c_str();
    // A menu handed in by the caller suppresses the class's menu. If the class names none or it
    // cannot be loaded, the window is built without a bar.
    if (menu == nullptr && (w->cls.menuIsOrdinal || !w->cls.menuName.empty()) &&
        LoadProgramMenu(menuName, &items)) {
        w->menuBar = BuildMenu(items, w->handle, true);
        gtk_box_pack_start(GTK_BOX(box), w->menuBar, FALSE, FALSE, 0);
        LogEvent("menu window=%s items=%s", className, DescribeMenu(items).c_str());
    }

    w->area = gtk_drawing_area_new();
    gtk_widget_set_hexpand(w->area, TRUE);
    gtk_widget_set_vexpand(w->area, TRUE);
    gtk_widget_add_events(w->area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
    gtk_box_pack_start(GTK_BOX(box), w->area, TRUE, TRUE, 0);

    // Default placement: three quarters of the screen, as a new top-level
    // window usually gets.
    DeviceInfo screen = GetScreenDeviceInfo();
    int w0 = width == CW_USEDEFAULT ? screen.width * 3 / 4 : width;
    // Tests width, not height: with CW_USEDEFAULT as width the height argument has no meaning. A
    // screen of 1600 by 900 gives 1200 by 675.
    int h0 = width == CW_USEDEFAULT ? screen.height * 3 / 4 : height;
    // This is the size of the toplevel's content, menu bar included, so the client area that
    // OnSizeAllocate later reports is lower by the bar's height.
    gtk_window_set_default_size(GTK_WINDOW(w->top), std::max(w0, 1), std::max(h0, 1));
    if (x != CW_USEDEFAULT) gtk_window_move(GTK_WINDOW(w->top), x, y);

    g_signal_connect(w->top, "delete-event", G_CALLBACK(OnDelete), data);
    g_signal_connect(w->top, "destroy", G_CALLBACK(OnGtkDestroy), data);
    g_signal_connect(w->top, "key-press-event", G_CALLBACK(OnKey), data);
    g_signal_connect(w->top, "key-release-event", G_CALLBACK(OnKey), data);
    g_signal_connect(w->area, "draw", G_CALLBACK(OnDraw), data);
    g_signal_connect(w->area, "size-allocate", G_CALLBACK(OnSizeAllocate), data);
    g_signal_connect(w->area, "button-press-event", G_CALLBACK(OnButton), data);
    g_signal_connect(w->area, "button-release-event", G_CALLBACK(OnButton), data);
    // Must come before the creation messages: DefWindowProcA, GetClientRect and the DestroyWindow
    // call below all find the window through the table. From here on the table owns the record and
    // w is borrowed.
    windows.push_back(std::move(owned));

    CREATESTRUCTA create{};
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    // The sizes are the resolved ones, but x and y are passed as given and may still be
    // CW_USEDEFAULT.
    create.cx = w0;
    create.cy = h0;
    create.x = x;
    create.y = y;
    create.style = (LONG)style;
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;
    HWND hwnd = w->handle;
    // A procedure that hands both messages to DefWindowProcA passes, as that answers TRUE to the
    // first and 0 to the second. A refusal still brings WM_DESTROY and WM_NCDESTROY, through
    // DestroyWindow.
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
    // Marks the window before its procedure runs: a nested DestroyWindow returns FALSE, and size
    // and close signals are ignored. So w stays valid until the erase below.
    w->destroying = true;
    SendMessageA(hwnd, WM_DESTROY, 0, 0);
    SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
    LogEvent("window destroyed class=%s", w->cls.name.c_str());
    auto it = std::find_if(windows.begin(), windows.end(), [&](auto &p) { return p.get() == w; });
    // The record is taken out of the table before the widgets go, so the "destroy" signal raised
    // below finds no window. It is freed on return, after the cairo objects it points to.
    std::unique_ptr<Window> owned = std::move(*it);
    windows.erase(it);
    if (owned->top) gtk_widget_destroy(owned->top);
    if (owned->backing) cairo_surface_destroy(owned->backing);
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
    // Returns here, since a hidden window gets no allocation to wait for.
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
    // Shows the box, menu bar and drawing area too, none of which has been shown on its own
    // before.
    gtk_widget_show_all(w->top);
    if (command == SW_SHOWNOACTIVATE || command == SW_SHOWNA || command == SW_SHOWMINNOACTIVE)
        gtk_window_set_focus_on_map(top, FALSE);
    // Wait for the first allocation so the program knows its size before
    // it paints.
    gint64 deadline = g_get_monotonic_time() + 3 * G_USEC_PER_SEC;
    // Dispatching events can destroy the window, hence the fresh lookup each round. The monotonic
    // clock keeps the limit of three seconds free of clock changes, and the sleep of one
    // millisecond avoids a busy loop.
    while ((w = FindWindowRecord(hwnd)) != nullptr && !w->sized && g_get_monotonic_time() < deadline) {
        if (gtk_events_pending())
            gtk_main_iteration_do(FALSE);
        else
            g_usleep(1000);
    }
    return wasVisible;
}

BOOL WINAPI UpdateWindow(HWND hwnd) {
    Window *w = FindWindowRecord(hwnd);
    if (w == nullptr) return FALSE;
    // Sent straight to the procedure instead of waiting for the queue, so the painting is done on
    // return. With nothing to paint, no message goes out.
    if (!cairo_region_is_empty(w->update)) SendMessageA(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    Window *w = FindWindowRecord(hwnd);
    if (w == nullptr || w->top == nullptr) return FALSE;
    gtk_window_move(GTK_WINDOW(w->top), x, y);
    // GTK resizes later and reports it through OnSizeAllocate, so the client size and the backing
    // surface are still the old ones on return.
    gtk_window_resize(GTK_WINDOW(w->top), std::max(width, 1), std::max(height, 1));
    if (repaint) InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect) {
    Window *w = FindWindowRecord(hwnd);
    // Before the first allocation the stored size is 0 by 0, and that is what the caller gets.
    if (w == nullptr || rect == nullptr) return FALSE;
    *rect = RECT{0, 0, w->clientWidth, w->clientHeight};
    return TRUE;
}

// Turns edges into origin and size: 10,20,110,70 becomes 10,20 with 100 by 50. Empty or inverted
// rectangles give false, and the callers then leave the region unchanged but still report success.
static bool ToCairoRect(const RECT *rect, cairo_rectangle_int_t *out) {
    if (rect->right <= rect->left || rect->bottom <= rect->top) return false;
    *out = {rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top};
    return true;
}

BOOL WINAPI InvalidateRect(HWND hwnd, const RECT *rect, BOOL erase) {
    // A null window invalidates the whole client area of every window, and rect is not looked at.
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
        // Takes only this part out of the pending damage. If that empties the region,
        // HasPendingPaint passes the window over.
        cairo_region_subtract_rectangle(w->update, &r);
    }
    return TRUE;
}

BOOL WINAPI GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
    (void)erase;
    Window *w = FindWindowRecord(hwnd);
    if (w == nullptr) return FALSE;
    cairo_rectangle_int_t e;
    cairo_region_get_extents(w->update, &e);
    bool empty = cairo_region_is_empty(w->update);
    // The region may be scattered, and this is its bounding box: damage of 10 by 10 at 0,0 and at
    // 90,90 is reported as 0,0,100,100. Reading it does not validate anything.
    if (rect) *rect = empty ? RECT{0, 0, 0, 0} : RECT{e.x, e.y, e.x + e.width, e.y + e.height};
    return !empty;
}

int WINAPI GetWindowTextA(HWND hwnd, LPSTR text, int size) {
    Window *w = FindWindowRecord(hwnd);
    if (w == nullptr || text == nullptr || size <= 0) return 0;
    // One byte is kept for the terminator: "Hello" with a size of 5 is stored as "Hell" and
    // returns 4.
    size_t n = std::min(w->title.size(), (size_t)size - 1);
    std::memcpy(text, w->title.data(), n);
    text[n] = '\0';
    return (int)n;
}

BOOL WINAPI SetWindowTextA(HWND hwnd, LPCSTR text) {
    // Goes through the window procedure, so a program can intercept it. DefWindowProcA does the
    // storing and takes null as an empty title.
    return FindWindowRecord(hwnd) != nullptr && SendMessageA(hwnd, WM_SETTEXT, 0, (LPARAM)text);
}

HMENU WINAPI GetMenu(HWND hwnd) {
    Window *w = FindWindowRecord(hwnd);
    // Menus are not handles of their own here; a window with a menu bar
    // answers with a token that stands for it.
    return (w && w->menuBar) ? reinterpret_cast<HMENU>(w->handle) : nullptr;
}

HDC WINAPI BeginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
    Window *w = FindWindowRecord(hwnd);
    // One paint at a time: a second BeginPaint before EndPaint is refused, as the record has room
    // for only one context and region.
    if (w == nullptr || paint == nullptr || w->paintDc != nullptr) return nullptr;
    std::memset(paint, 0, sizeof *paint);

    cairo_rectangle_int_t client = {0, 0, w->clientWidth, w->clientHeight};
    cairo_region_t *region = cairo_region_copy(w->update);
    cairo_region_intersect_rectangle(region, &client);
    cairo_region_destroy(w->update);
    // The damage is taken over and cleared before the program draws, so anything invalidated
    // during the paint gathers in a fresh region and leads to another one.
    w->update = cairo_region_create();
    bool erase = w->erasePending;
    w->erasePending = false;

    HDC dc = CreateDeviceContext(GetScreenDeviceInfo());
    if (dc == nullptr) {
        cairo_region_destroy(region);
        return nullptr;
    }
    cairo_t *cr = nullptr;
    if (w->backing) {
        cr = cairo_create(w->backing);
        int n = cairo_region_num_rectangles(region);
        for (int i = 0; i < n; ++i) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(region, i, &r);
            cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        }
        // The clip is the exact set of rectangles, not their bounding box. An empty region gives
        // an empty clip, so drawing then has no effect.
        cairo_clip(cr);
        SetDeviceTarget(dc, cr);
    }
    SetDeviceDeleteHook(
        dc,
        [](HDC, void *data) {
            // The cairo context lives as long as the device context: EndPaint frees it through
            // DeleteDC. It is null when the window had no backing surface.
            if (data) cairo_destroy(static_cast<cairo_t *>(data));
        },
        cr);
    w->paintDc = dc;
    w->paintCr = cr;
    w->paintRegion = region;

    cairo_rectangle_int_t e;
    cairo_region_get_extents(region, &e);
    paint->hdc = dc;
    paint->rcPaint =
        cairo_region_is_empty(region) ? RECT{0, 0, 0, 0} : RECT{e.x, e.y, e.x + e.width, e.y + e.height};
    // Comes after paintDc and paintCr are set, because DefWindowProcA erases only when the context
    // it is given matches them. An answer of 0 means nothing was erased, and fErase tells the
    // program to do it.
    if (erase) paint->fErase = SendMessageA(hwnd, WM_ERASEBKGND, (WPARAM)dc, 0) == 0;
    return dc;
}

BOOL WINAPI EndPaint(HWND hwnd, const PAINTSTRUCT *paint) {
    if (paint == nullptr) return FALSE;
    Window *w = FindWindowRecord(hwnd);
    if (w && w->paintDc == paint->hdc) {
        if (w->paintCr) cairo_surface_flush(w->backing);
        w->paintDc = nullptr;
        w->paintCr = nullptr;
        DeleteDC(paint->hdc);
        // The drawing has so far reached only the backing surface; this asks GTK for a draw of the
        // painted region, which OnDraw serves.
        if (w->area && w->paintRegion) gtk_widget_queue_draw_region(w->area, w->paintRegion);
        if (w->paintRegion) cairo_region_destroy(w->paintRegion);
        w->paintRegion = nullptr;
        LogEvent("paint window=%s width=%d height=%d", w->cls.name.c_str(), w->clientWidth, w->clientHeight);
        return TRUE;
    }
    // Reached when the window was destroyed during its own paint or holds another context. The
    // device context is still deleted, and its cairo context with it.
    DeleteDC(paint->hdc);
    return TRUE;
}

LRESULT WINAPI DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window *w = FindWindowRecord(hwnd);
    switch (message) {
    case WM_NCCREATE: return TRUE;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND:
        // The low four bits are masked off before comparing, so 0xF063 counts as SC_CLOSE, which
        // is 0xF060.
        if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_ERASEBKGND:
        // Fills the update region (the paint context's clip) with the class brush.
        if (w && w->paintDc == (HDC)wParam && w->paintCr) {
            COLORREF color;
            // Called for its result: without a brush colour the answer is 0, so BeginPaint reports
            // the erase as still to be done.
            if (!GetBrushColor(w->cls.record.hbrBackground, &color)) return 0;
            FillWithClassBrush(w, w->paintCr);
            return 1;
        }
        return 0;
    case WM_PAINT:
        if (w) {
            PAINTSTRUCT paint;
            // Painting nothing still matters: BeginPaint empties the update region, without which
            // HasPendingPaint would keep naming this window.
            if (BeginPaint(hwnd, &paint)) EndPaint(hwnd, &paint);
        }
        return 0;
    case WM_SETTEXT:
        if (w) {
            // The title is kept in the program's ANSI bytes, which GetWindowTextA gives back; only
            // GTK gets the UTF-8 form.
            w->title = lParam ? reinterpret_cast<const char *>(lParam) : "";
            if (w->top) gtk_window_set_title(GTK_WINDOW(w->top), AnsiToUtf8(w->title.c_str()).c_str());
            return TRUE;
        }
        return FALSE;
    case WM_GETTEXT: return w ? GetWindowTextA(hwnd, reinterpret_cast<LPSTR>(lParam), (int)wParam) : 0;
    default: return 0;
    }
}
