/* A small X client for the desktop tests: one mapped top-level window with
   the title given, its XID printed on the first line of output. It draws
   its current title (WM_NAME, Latin-1 in the core font) inside itself, so a
   screenshot shows a rename even with no window manager to draw a frame. With
   --terminal PROGRAM ARGS... it also runs PROGRAM on a pseudo-terminal of
   its own, as a terminal emulator would. With --framed the window is put
   inside a frame of its own making (an untitled root child), with WM_STATE
   set, as a reparenting window manager that keeps no list of its clients
   leaves it. With --check-window it also names a check window of its own
   on the root (_NET_SUPPORTING_WM_CHECK), as a window manager that owns no
   WM_S0 selection does (awesome). It runs until it is killed. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <pty.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char **argv) {
    if (argc < 2) {
        fprintf(stderr,
                "usage: test_window TITLE [--framed | --check-window | --terminal PROGRAM ARGS...]\n");
        return 2;
    }
    int framed = argc >= 3 && strcmp(argv[2], "--framed") == 0;
    int check = argc >= 3 && strcmp(argv[2], "--check-window") == 0;
    if (argc >= 4 && strcmp(argv[2], "--terminal") == 0) {
        int leader = -1;
        pid_t child = forkpty(&leader, NULL, NULL, NULL);
        if (child < 0) return 1;
        if (child == 0) {
            execvp(argv[3], argv + 3);
            _exit(127);
        }
    }
    Display *display = XOpenDisplay(NULL);
    if (!display) return 1;
    int screen = DefaultScreen(display);
    Window parent = RootWindow(display, screen);
    if (framed) {
        /* The frame, with a decoration beside the client as managers draw them. */
        parent = XCreateSimpleWindow(display, parent, 40, 40, 380, 160, 0, BlackPixel(display, screen),
                                     BlackPixel(display, screen));
        Window decoration = XCreateSimpleWindow(display, parent, 0, 0, 380, 20, 0,
                                                BlackPixel(display, screen), BlackPixel(display, screen));
        XMapWindow(display, decoration);
        XMapWindow(display, parent);
    }
    Window window = XCreateSimpleWindow(display, parent, framed ? 10 : 40, framed ? 30 : 40, 360, 120, 1,
                                        BlackPixel(display, screen), WhitePixel(display, screen));
    if (framed) {
        long state[2] = {1, 0}; /* NormalState, no icon */
        Atom wmState = XInternAtom(display, "WM_STATE", False);
        XChangeProperty(display, window, wmState, wmState, 32, PropModeReplace, (unsigned char *)state, 2);
    }
    XStoreName(display, window, argv[1]);
    XClassHint hint = {"test_window", "TestWindow"};
    XSetClassHint(display, window, &hint);
    XSelectInput(display, window, ExposureMask | PropertyChangeMask);
    GC gc = XCreateGC(display, window, 0, NULL);
    XFontStruct *font = XLoadQueryFont(display, "-misc-fixed-medium-r-normal--20-*-*-*-*-*-iso8859-1");
    if (!font) font = XLoadQueryFont(display, "fixed");
    if (font) XSetFont(display, gc, font->fid);
    if (check) {
        Window checkWindow = XCreateSimpleWindow(display, RootWindow(display, screen), -1, -1, 1, 1, 0, 0, 0);
        Atom supporting = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
        XChangeProperty(display, checkWindow, supporting, XA_WINDOW, 32, PropModeReplace,
                        (unsigned char *)&checkWindow, 1);
        XChangeProperty(display, RootWindow(display, screen), supporting, XA_WINDOW, 32, PropModeReplace,
                        (unsigned char *)&checkWindow, 1);
    }
    XMapWindow(display, window);
    XSync(display, False);
    printf("0x%lx\n", (unsigned long)window);
    fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != Expose && event.type != PropertyNotify) continue;
        char *title = NULL;
        XClearWindow(display, window);
        XDrawString(display, window, gc, 12, 30, "Title:", 6);
        if (XFetchName(display, window, &title) && title) {
            XDrawString(display, window, gc, 12, 70, title, (int)strlen(title));
            XFree(title);
        }
        XFlush(display);
    }
}
