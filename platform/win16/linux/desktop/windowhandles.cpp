// Window handles on the root window's _ZVEXT_WINDOW_HANDLES property.
#include "windowhandles.h"

#include <X11/Xatom.h>

#include <algorithm>

#include "x11display.h"

namespace zv::windows {
namespace {

constexpr const char *kTableProperty = "_ZVEXT_WINDOW_HANDLES";
constexpr size_t kCapacity = kLastHandle - kFirstHandle + 1;

void WriteTable(Display *display, const std::vector<unsigned long> &table) {
    Atom property = XInternAtom(display, kTableProperty, False);
    XChangeProperty(display, DefaultRootWindow(display), property, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(table.data()), static_cast<int>(table.size()));
}

// A place for a new entry: the end, or once the table is full the first
// entry whose window is gone.
long FreePlace(Display *display, const std::vector<unsigned long> &table) {
    if (table.size() < kCapacity) return static_cast<long>(table.size());
    for (size_t i = 0; i < table.size(); ++i)
        if (!x11::Exists(display, table[i])) return static_cast<long>(i);
    return -1;
}

}  // namespace

std::vector<HWND> HandlesOf(Display *display, const std::vector<Window> &windows) {
    std::vector<HWND> handles(windows.size(), 0);
    Window root = DefaultRootWindow(display);
    XGrabServer(display);
    std::vector<unsigned long> table = x11::CardinalProperty(display, root, kTableProperty, XA_WINDOW);
    bool changed = false;
    for (size_t k = 0; k < windows.size(); ++k) {
        Window w = windows[k];
        if (w == None) continue;
        if (w == root) {
            handles[k] = kDesktop;
            continue;
        }
        auto it = std::find(table.begin(), table.end(), w);
        bool listed = it != table.end();
        long place = listed ? static_cast<long>(it - table.begin()) : FreePlace(display, table);
        if (place < 0) continue;
        if (!listed) {
            if (static_cast<size_t>(place) == table.size())
                table.push_back(w);
            else
                table[static_cast<size_t>(place)] = w;
            changed = true;
        }
        handles[k] = static_cast<HWND>(kFirstHandle + place);
    }
    if (changed) WriteTable(display, table);
    XUngrabServer(display);
    XFlush(display);
    return handles;
}

HWND HandleOf(Display *display, Window window) { return HandlesOf(display, {window})[0]; }

Window WindowOf(Display *display, HWND handle) {
    if (handle == kDesktop) return DefaultRootWindow(display);
    if (handle < kFirstHandle || handle > kLastHandle) return None;
    std::vector<unsigned long> table =
        x11::CardinalProperty(display, DefaultRootWindow(display), kTableProperty, XA_WINDOW);
    size_t place = handle - kFirstHandle;
    if (place >= table.size()) return None;
    Window w = table[place];
    return x11::Exists(display, w) ? w : None;
}

}  // namespace zv::windows
