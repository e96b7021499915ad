// Menus on the X display: a window of a class that names the menu resource
// gets its menu bar, each item posts WM_COMMAND with its id to the window,
// and GetMenu tells such a window from one without a bar.
#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <windows.h>

#include <string>

#include "probe_window.h"
#include "windows_internal.h"

namespace {

GtkWidget *Child(GtkWidget *container, int n) {
    GList *children = gtk_container_get_children(GTK_CONTAINER(container));
    GtkWidget *child = static_cast<GtkWidget *>(g_list_nth_data(children, n));
    g_list_free(children);
    return child;
}

TEST(Menus, ClassMenuBarPostsItsCommands) {
    if (!zvtest::OpenDisplay()) GTEST_SKIP() << "no X display";
    WNDCLASSA cls{};
    cls.lpfnWndProc = DefWindowProcA;
    cls.lpszClassName = "MenuProbe";
    cls.lpszMenuName = "Vellum";
    ASSERT_NE(RegisterClassA(&cls), 0);
    HWND hwnd = CreateWindowExA(0, "MenuProbe", "menu probe", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    HWND plain = zvtest::ShowProbeWindow(DefWindowProcA, "PlainProbe", "plain probe", 0, 0, 200, 100);
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(GetMenu(hwnd), nullptr);
    EXPECT_EQ(GetMenu(plain), nullptr);
    EXPECT_EQ(GetMenu(nullptr), nullptr);

    win32::Window *w = win32::FindWindowRecord(hwnd);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->menuBar, nullptr);
    GtkWidget *file = Child(w->menuBar, 0), *help = Child(w->menuBar, 1);
    ASSERT_NE(file, nullptr);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(std::string(gtk_menu_item_get_label(GTK_MENU_ITEM(file))), "_File");
    GtkWidget *fileMenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(file));
    ASSERT_NE(fileMenu, nullptr);
    EXPECT_TRUE(GTK_IS_SEPARATOR_MENU_ITEM(Child(fileMenu, 1)));

    struct Case {
        GtkWidget *item;
        WPARAM id;
    } cases[] = {
        {Child(fileMenu, 0), 1},
        {Child(fileMenu, 2), 2},
        {Child(gtk_menu_item_get_submenu(GTK_MENU_ITEM(help)), 0), 3},
    };
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    for (const Case &c : cases) {
        ASSERT_NE(c.item, nullptr);
        gtk_menu_item_activate(GTK_MENU_ITEM(c.item));
        ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE)) << c.id;
        EXPECT_EQ(m.hwnd, hwnd);
        EXPECT_EQ(m.wParam, c.id);
    }
    DestroyWindow(plain);
    DestroyWindow(hwnd);
}

}  // namespace
