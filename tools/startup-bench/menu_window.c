/* startup-menu-window: the floor under the programs' start-up, for
 * scripts/bench.sh. A GTK 3 top-level window of the programs' default size
 * (three quarters of the screen) with a title and the programs' menu bar
 * ("File": Print, a separator, Exit; "Help": About), built as plain GTK and
 * shown at once; nothing else. It quits when it is closed or sent SIGTERM. */
#include <gtk/gtk.h>

static GtkWidget *Item(GtkWidget *shell, const char *label) {
    GtkWidget *item = gtk_menu_item_new_with_mnemonic(label);
    gtk_menu_shell_append(GTK_MENU_SHELL(shell), item);
    return item;
}

int main(int argc, char **argv) {
    gtk_init(&argc, &argv);
    GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Menu window");
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(window), box);

    GtkWidget *bar = gtk_menu_bar_new();
    GtkWidget *file = gtk_menu_new(), *help = gtk_menu_new();
    Item(file, "_Print");
    gtk_menu_shell_append(GTK_MENU_SHELL(file), gtk_separator_menu_item_new());
    Item(file, "E_xit");
    Item(help, "_About Vellum...");
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(Item(bar, "_File")), file);
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(Item(bar, "_Help")), help);
    gtk_box_pack_start(GTK_BOX(box), bar, FALSE, FALSE, 0);

    GdkRectangle area = {0, 0, 1280, 1024};
    GdkMonitor *monitor = gdk_display_get_primary_monitor(gdk_display_get_default());
    if (monitor) gdk_monitor_get_geometry(monitor, &area);
    gtk_window_set_default_size(GTK_WINDOW(window), area.width * 3 / 4, area.height * 3 / 4);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
