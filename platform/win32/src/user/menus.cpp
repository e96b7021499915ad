// Menus: the class's menu resource as a GTK menu bar whose items post
// WM_COMMAND, and GetMenu.
#include "events.h"
#include "windows_internal.h"

namespace win32 {

namespace {

void OnMenuActivate(GtkMenuItem *item, gpointer data) {
    UINT id = GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(item), "sp-command"));
    MSG m{};
    m.hwnd = HandleOf(data);
    m.message = WM_COMMAND;
    m.wParam = MAKELONG(id, 0);
    PostToQueue(m);
}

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

void AddClassMenuBar(Window *w, HMENU menu, GtkWidget *box, const char *className) {
    std::vector<MenuItem> items;
    const char *menuName = w->cls.menuIsOrdinal ? w->cls.record.lpszMenuName : w->cls.menuName.c_str();
    if (menu == nullptr && (w->cls.menuIsOrdinal || !w->cls.menuName.empty()) &&
        LoadProgramMenu(menuName, &items)) {
        w->menuBar = BuildMenu(items, w->handle, true);
        gtk_box_pack_start(GTK_BOX(box), w->menuBar, FALSE, FALSE, 0);
        LogEvent("menu window=%s items=%s", className, DescribeMenu(items).c_str());
    }
}

}  // namespace win32

using namespace win32;

HMENU WINAPI GetMenu(HWND hwnd) {
    Window *w = FindWindowRecord(hwnd);
    // Menus are not handles of their own here; a window with a menu bar
    // answers with a token that stands for it.
    return (w && w->menuBar) ? reinterpret_cast<HMENU>(w->handle) : nullptr;
}
