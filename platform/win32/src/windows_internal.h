// The window table shared by the window, message, cursor and dialog code.
#pragma once
#include <windows.h>
#include <cairo.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace win32 {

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
    DWORD style = 0;
    std::string title;  // ANSI, as set by the program
    GtkWidget *top = nullptr;
    GtkWidget *menuBar = nullptr;
    GtkWidget *area = nullptr;
    cairo_surface_t *backing = nullptr;  // what the client area shows
    int clientWidth = 0, clientHeight = 0;
    bool sized = false;                // the first allocation has come
    cairo_region_t *update = nullptr;  // needs painting
    bool erasePending = false;
    HDC paintDc = nullptr;  // between BeginPaint and EndPaint
    cairo_t *paintCr = nullptr;
    cairo_region_t *paintRegion = nullptr;
    int modal = 0;  // message boxes it owns that are open
    bool destroying = false;
};

Window *FindWindowRecord(HWND window);
std::vector<Window *> AllWindows();
bool HasPendingPaint(HWND *window);

// Runs one round of GTK's main loop; blocks for an event when asked to.
void PumpEvents(bool block);

// Posted (thread) queue, for the GTK callbacks.
void PostToQueue(const MSG &message);

// Converts ANSI (Windows-1252) text to UTF-8 for GTK.
std::string AnsiToUtf8(const char *text);

// Applies the current cursor and display count to every window.
void RefreshCursors();

}  // namespace win32
