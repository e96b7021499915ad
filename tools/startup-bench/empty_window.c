/* startup-empty-window: the floor under a GTK program's start-up, for
 * scripts/bench.sh. An empty GTK 3 top-level window of the size the programs'
 * main window gets by default (three quarters of the screen), with a title,
 * shown at once; it quits when it is closed or sent SIGTERM. */
#include <gtk/gtk.h>

int main(int argc, char **argv) {
    gtk_init(&argc, &argv);
    GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Empty window");
    GdkRectangle area = {0, 0, 1280, 1024};
    GdkMonitor *monitor = gdk_display_get_primary_monitor(gdk_display_get_default());
    if (monitor) gdk_monitor_get_geometry(monitor, &area);
    gtk_window_set_default_size(GTK_WINDOW(window), area.width * 3 / 4, area.height * 3 / 4);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
