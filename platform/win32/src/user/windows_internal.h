// The window table and what the rooms of the window code ask of each other:
// classes, lifetime, GTK glue, keyboard, menus, painting, the queue.
#pragma once
#include <windows.h>
#include <cairo.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "bitmap_fill.h"
#include "resources.h"

namespace win32 {

struct BitmapObject;  // the drawing layer's objects.h

struct WindowClass {
    WNDCLASSA record{};
    std::string name;      // as registered
    std::string menuName;  // copy of lpszMenuName (or an ordinal)
    bool menuIsOrdinal = false;
};

struct Window {
    HWND handle = nullptr;
    WindowClass cls;
    WNDPROC proc = nullptr;
    std::string title;  // ANSI, as set by the program
    GtkWidget *top = nullptr;
    GtkWidget *menuBar = nullptr;
    GtkWidget *area = nullptr;
    // What the client area shows: a bitmap of the drawing layer, so that a
    // paint draws on it as a memory context draws on its bitmap.
    std::shared_ptr<BitmapObject> backing;
    int clientWidth = 0, clientHeight = 0;
    bool sized = false;                // the first allocation has come
    cairo_region_t *update = nullptr;  // needs painting
    bool erasePending = false;
    HDC paintDc = nullptr;  // between BeginPaint and EndPaint
    cairo_region_t *paintRegion = nullptr;
    // The backing store's record of its pixels when the paint began: where
    // they may differ from its one background colour (unknown: false).
    bool paintBeforeKnown = false;
    uint32_t paintBeforePixel = 0;
    std::vector<DeviceBox> paintBefore;
    bool shownPending = false;  // painted since GTK last drew the client area
    int modal = 0;              // message boxes it owns that are open
    bool destroying = false;
};

// The GTK callbacks carry the window's handle as their data.
inline HWND HandleOf(gpointer data) { return static_cast<HWND>(data); }

// Class registry (classes.cpp): the class registered under `name`, ignoring
// case; null when there is none.
const WindowClass *FindWindowClass(const char *name);

// Window table (window_lifetime.cpp).
Window *FindWindowRecord(HWND window);
std::vector<Window *> AllWindows();

// GTK glue (gtk_glue.cpp): the toplevel's and drawing area's signals.
void ConnectWindowSignals(Window *w);

// Keyboard (keyboard.cpp): posts the key message of a GDK key event and
// notes its character for TranslateMessage; nothing for keys without a
// virtual-key code.
void PostKeyEvent(HWND window, const GdkEventKey *event);

// Menus (menus.cpp): the class's menu bar packed at the top of `box`, unless
// the caller gave a menu of its own or the program has no such menu; the
// event log names the window by `className` as the caller spelled it.
void AddClassMenuBar(Window *w, HMENU menu, GtkWidget *box, const char *className);

// The backing store (backing_store.cpp): a bitmap of the client area's
// size filled with `pixel`, in memory the display server shares where it can.
std::shared_ptr<BitmapObject> CreateBackingStore(int width, int height, uint32_t pixel);

// Invalidation and painting (painting.cpp).
void Invalidate(Window *w, const cairo_rectangle_int_t *rect, bool erase);
void ResizeClient(Window *w, int width, int height);
// Fills what the paint context may change with the class brush; false when
// the class has none.
bool EraseWithClassBrush(Window *w, HDC dc);
bool HasPendingPaint(HWND *window);
// Delivers GTK's expose of every window painted since it was last shown,
// at once instead of at the next frame, and sends it to the display.
void PresentPaintedWindows();

// Runs one round of GTK's main loop; blocks for an event when asked to.
void PumpEvents(bool block);

// Posted (thread) queue, for the GTK callbacks.
void PostToQueue(const MSG &message);

// Converts ANSI (Windows-1252) text to UTF-8 for GTK.
std::string AnsiToUtf8(const char *text);

// Applies the current cursor and display count to every window.
void RefreshCursors();

}  // namespace win32
