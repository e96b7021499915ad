/* window-crowd: one X client that makes many top-level windows, for the
   desktop benchmark and the tests of walks over many windows.
     window-crowd COUNT [--mapped] [--title PREFIX]
   Makes COUNT small children of the root (mapped with --mapped; titled
   "PREFIX N" and of class "WindowCrowd" with --title, else bare), prints
   "ready" once the server has them all, and keeps them until its input
   closes or it is killed. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <xcb/xcb.h>

int main(int argc, char **argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: window-crowd COUNT [--mapped] [--title PREFIX]\n");
        return 2;
    }
    long count = strtol(argv[1], NULL, 10);
    int mapped = 0;
    const char *prefix = NULL;
    for (int i = 2; i < argc; ++i) {
        if (strcmp(argv[i], "--mapped") == 0)
            mapped = 1;
        else if (strcmp(argv[i], "--title") == 0 && i + 1 < argc)
            prefix = argv[++i];
        else {
            fprintf(stderr, "window-crowd: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    if (count < 0) return 2;
    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(NULL, &screenNumber);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "window-crowd: no display\n");
        return 1;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    xcb_screen_t *screen = it.data;
    static const char class_hint[] = "window_crowd\0WindowCrowd";
    for (long n = 0; n < count; ++n) {
        xcb_window_t w = xcb_generate_id(c);
        uint32_t background = screen->white_pixel;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, (int16_t)(n % 1000),
                          (int16_t)(n / 1000 % 700), 8, 8, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL, &background);
        if (prefix) {
            char title[256];
            int length = snprintf(title, sizeof title, "%s %ld", prefix, n);
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                                (uint32_t)length, title);
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                                sizeof class_hint, class_hint);
        }
        if (mapped) xcb_map_window(c, w);
        /* A round trip now and then keeps the server's queue of our requests short. */
        if (n % 4096 == 4095) free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), NULL));
    }
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), NULL));
    if (xcb_connection_has_error(c)) return 1;
    printf("ready\n");
    fflush(stdout);
    char buffer[64];
    while (fread(buffer, 1, sizeof buffer, stdin) > 0) {}
    xcb_disconnect(c);
    return 0;
}
