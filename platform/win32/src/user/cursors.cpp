// The standard cursors and icons, the current cursor and the cursor's
// display count (shown while the count is 0 or more).
#include "events.h"
#include "windows_internal.h"

namespace win32 {

namespace {

// A cursor or icon handle is the address of its row in one of the tables below, so a row must stay
// in place while a program can hold its handle.
struct StandardImage {
    uint16_t id;
    const char *name;  // GDK cursor name or icon name
    const char *label;
};

const StandardImage cursorTable[] = {
    {32512, "default", "arrow"},   {32513, "text", "ibeam"},      {32514, "wait", "wait"},
    {32515, "crosshair", "cross"}, {32516, "default", "uparrow"},
};

const StandardImage iconTable[] = {
    {32512, "application-x-executable", "application"},
    {32513, "dialog-error", "hand"},
    {32514, "dialog-question", "question"},
    {32515, "dialog-warning", "exclamation"},
    {32516, "dialog-information", "asterisk"},
    {32517, "application-x-executable", "winlogo"},
};

HCURSOR current = nullptr;
int displayCount = 0;

// Table row for an ordinal name; a string name or an id that is not listed gives null, which the
// loaders pass on as a null handle.
const StandardImage *Find(const StandardImage *table, size_t n, LPCSTR name) {
    if (!IS_INTRESOURCE(name)) return nullptr;
    for (size_t i = 0; i < n; ++i)
        if (table[i].id == (uint16_t)(uintptr_t)name) return &table[i];
    return nullptr;
}

// Compares addresses and does not read through the handle, so null, an icon's handle or a foreign
// value simply gives null.
const StandardImage *CursorRecord(HCURSOR cursor) {
    for (const StandardImage &c : cursorTable)
        if (reinterpret_cast<HCURSOR>(const_cast<StandardImage *>(&c)) == cursor) return &c;
    return nullptr;
}

}  // namespace

void RefreshCursors() {
    GdkDisplay *display = gdk_display_get_default();
    if (display == nullptr) return;
    for (Window *w : AllWindows()) {
        // A cursor chosen with SetCursor goes before the window's class cursor; while none is
        // chosen, each window shows its own.
        const StandardImage *record = CursorRecord(current ? current : w->cls.record.hCursor);
        GdkCursor *cursor = nullptr;
        // A negative count hides the cursor whatever is chosen. With no record either, cursor
        // stays null and GDK lets the window inherit its parent's.
        if (displayCount < 0)
            cursor = gdk_cursor_new_for_display(display, GDK_BLANK_CURSOR);
        else if (record != nullptr)
            cursor = gdk_cursor_new_from_name(display, record->name);
        for (GtkWidget *widget : {w->top, w->area}) {
            GdkWindow *gw = widget ? gtk_widget_get_window(widget) : nullptr;
            if (gw) gdk_window_set_cursor(gw, cursor);
        }
        // GDK keeps its own reference for each window it was set on, so the one from creation is
        // dropped here, after both widgets.
        if (cursor) g_object_unref(cursor);
    }
    gdk_display_flush(display);
}

}  // namespace win32

using namespace win32;

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
    if (instance != nullptr) return nullptr;  // programs carry no cursors of their own
    const StandardImage *c = Find(cursorTable, sizeof cursorTable / sizeof *cursorTable, name);
    return c ? reinterpret_cast<HCURSOR>(const_cast<StandardImage *>(c)) : nullptr;
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
    if (instance != nullptr) return nullptr;
    const StandardImage *i = Find(iconTable, sizeof iconTable / sizeof *iconTable, name);
    return i ? reinterpret_cast<HICON>(const_cast<StandardImage *>(i)) : nullptr;
}

HCURSOR WINAPI SetCursor(HCURSOR cursor) {
    HCURSOR previous = current;
    current = cursor;
    const StandardImage *record = CursorRecord(cursor);
    LogEvent("cursor %s count=%d", record ? record->label : "none", displayCount);
    RefreshCursors();
    return previous;
}

HCURSOR WINAPI GetCursor(void) { return current; }

int WINAPI ShowCursor(BOOL show) {
    // Calls nest: two hides from 0 give -2, and it takes two shows to reach 0 and see the cursor
    // again.
    displayCount += show ? 1 : -1;
    RefreshCursors();
    return displayCount;
}
