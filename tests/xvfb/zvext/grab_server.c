/* Grabs the X server for the tests, as any client may: prints "grabbed"
   once the grab holds, and lets go when its standard input ends. */
#include <X11/Xlib.h>
#include <stdio.h>

int main(void) {
    Display *display = XOpenDisplay(NULL);
    if (!display) return 1;
    XGrabServer(display);
    XSync(display, False);
    puts("grabbed");
    fflush(stdout);
    while (getchar() != EOF) {}
    XUngrabServer(display);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
