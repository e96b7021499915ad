/* startup-bench: the time from starting a program to its finished window on
 * the screen, for scripts/bench.sh.
 *   startup-bench [--runs=N] [--what=WHAT] -- PROGRAM [ARGUMENT...]
 * Runs PROGRAM once untimed, until its top-level window has stopped changing
 * for a while, and keeps that window's pixels as the finished picture; then
 * N times (default 10) timed: from just before the program is started to the
 * damage report after which the new window first shows exactly that picture.
 * Each run is ended with SIGTERM once it is measured (or after ten seconds).
 * Prints a "times" record of tools/bench-report/bench_report.h, figure
 * "start-up to ink", and an info record of the window's size. The screen is
 * watched through the X DAMAGE extension on the root window and read back
 * through MIT-SHM, so the watcher costs the program little. Needs a display
 * without a window manager, as bench.sh's Xvfb is. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "bench_report.h"

enum { kMaxRuns = 1000, kMaxWindows = 16 };

static Display *display;
static Window root;
static int damageEvent;
static Damage damage;

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

/* The top-level windows mapped since the run began, newest last. */
static Window mapped[kMaxWindows];
static int mappedCount;

static void NoteWindow(XEvent *e) {
    if (e->type == MapNotify && e->xmap.event == root && !e->xmap.override_redirect &&
        mappedCount < kMaxWindows) {
        mapped[mappedCount++] = e->xmap.window;
    } else if ((e->type == UnmapNotify && e->xunmap.event == root) ||
               (e->type == DestroyNotify && e->xdestroywindow.event == root)) {
        Window gone = e->type == UnmapNotify ? e->xunmap.window : e->xdestroywindow.window;
        for (int i = 0; i < mappedCount; ++i)
            if (mapped[i] == gone) {
                memmove(mapped + i, mapped + i + 1, (size_t)(mappedCount - i - 1) * sizeof *mapped);
                --mappedCount;
                break;
            }
    }
}

/* One shared-memory image the size of the screen, read back into. */
static XImage *image;
static XShmSegmentInfo shm;

static int ignoreErrors(Display *d, XErrorEvent *e) {
    (void)d;
    (void)e;
    return 0;
}

/* The window's pixels into `image` (its top-left width x height); 0 when the
 * window is gone or does not fit. */
static int ReadWindow(Window w, int *width, int *height) {
    XWindowAttributes a;
    XErrorHandler old = XSetErrorHandler(ignoreErrors);
    int ok = XGetWindowAttributes(display, w, &a) && a.map_state == IsViewable && a.width <= image->width &&
             a.height <= image->height;
    if (ok) {
        XImage view = *image;
        view.width = a.width;
        view.height = a.height;
        ok = XShmGetImage(display, w, &view, 0, 0, AllPlanes);
        *width = a.width;
        *height = a.height;
    }
    XSync(display, False);
    XSetErrorHandler(old);
    return ok;
}

/* The finished picture: its size and rows. */
static unsigned char *reference;
static int refWidth, refHeight;

static int ShowsReference(Window w) {
    int width, height;
    if (!ReadWindow(w, &width, &height) || width != refWidth || height != refHeight) return 0;
    size_t row = (size_t)width * 4;
    for (int y = 0; y < height; ++y)
        if (memcmp(image->data + (size_t)y * image->bytes_per_line, reference + (size_t)y * row, row) != 0)
            return 0;
    return 1;
}

static pid_t Start(char **command) {
    pid_t pid = fork();
    if (pid == 0) {
        close(ConnectionNumber(display));
        execvp(command[0], command);
        fprintf(stderr, "startup-bench: cannot run %s: %s\n", command[0], strerror(errno));
        _exit(127);
    }
    return pid;
}

/* The next event within `seconds`; 0 when none came. */
static int NextEvent(XEvent *e, double seconds) {
    double end = Now() + seconds;
    while (!XPending(display)) {
        double left = end - Now();
        if (left <= 0) return 0;
        struct pollfd p = {ConnectionNumber(display), POLLIN, 0};
        poll(&p, 1, (int)(left * 1000) + 1);
    }
    XNextEvent(display, e);
    return 1;
}

/* Ends the program and waits until its windows are gone from the screen. */
static void Stop(pid_t pid) {
    kill(pid, SIGTERM);
    double end = Now() + 10;
    int status;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        XEvent e;
        if (NextEvent(&e, 0.01)) NoteWindow(&e);
    }
    XEvent e;
    while (mappedCount > 0 && NextEvent(&e, 2)) NoteWindow(&e);
    while (NextEvent(&e, 0.05)) NoteWindow(&e);
    XDamageSubtract(display, damage, None, None);
    mappedCount = 0;
}

/* The untimed run: the picture once nothing has changed for `quiet` seconds. */
static int TakeReference(char **command, double quiet) {
    pid_t pid = Start(command);
    double end = Now() + 10, last = Now();
    XEvent e;
    while (Now() < end) {
        if (NextEvent(&e, 0.02)) {
            NoteWindow(&e);
            if (e.type == damageEvent + XDamageNotify) {
                XDamageSubtract(display, damage, None, None);
                last = Now();
            }
        } else if (mappedCount > 0 && Now() - last > quiet) {
            break;
        }
    }
    int ok = mappedCount > 0 && ReadWindow(mapped[mappedCount - 1], &refWidth, &refHeight);
    if (ok) {
        size_t row = (size_t)refWidth * 4;
        reference = malloc(row * (size_t)refHeight);
        for (int y = 0; y < refHeight; ++y)
            memcpy(reference + (size_t)y * row, image->data + (size_t)y * image->bytes_per_line, row);
    }
    Stop(pid);
    return ok;
}

/* One timed run: seconds from start to the finished picture, -1 if it never
 * came within ten seconds. */
static double TimedRun(char **command) {
    double start = Now();
    pid_t pid = Start(command);
    double result = -1;
    XEvent e;
    while (result < 0 && Now() - start < 10) {
        if (!NextEvent(&e, 0.1)) continue;
        NoteWindow(&e);
        if (e.type != damageEvent + XDamageNotify && e.type != MapNotify) continue;
        double seen = Now();
        XDamageSubtract(display, damage, None, None);
        for (int i = mappedCount - 1; i >= 0 && result < 0; --i)
            if (ShowsReference(mapped[i])) result = seen - start;
    }
    Stop(pid);
    return result;
}

int main(int argc, char **argv) {
    int runs = 10;
    const char *what = "program";
    int i = 1;
    for (; i < argc && strcmp(argv[i], "--") != 0; ++i) {
        if (strncmp(argv[i], "--runs=", 7) == 0) {
            runs = atoi(argv[i] + 7);
        } else if (strncmp(argv[i], "--what=", 7) == 0) {
            what = argv[i] + 7;
        } else {
            break;
        }
    }
    if (i >= argc - 1 || strcmp(argv[i], "--") != 0 || runs < 1 || runs > kMaxRuns) {
        fprintf(stderr, "usage: startup-bench [--runs=N] [--what=WHAT] -- PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    char **command = argv + i + 1;
    display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "startup-bench: no display\n");
        return 1;
    }
    int damageError, major, minor;
    Bool pixmaps;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError) ||
        !XShmQueryVersion(display, &major, &minor, &pixmaps)) {
        fprintf(stderr, "startup-bench: the display has no DAMAGE or MIT-SHM\n");
        return 1;
    }
    root = DefaultRootWindow(display);
    int screen = DefaultScreen(display);
    if (DefaultDepth(display, screen) != 24 && DefaultDepth(display, screen) != 32) {
        fprintf(stderr, "startup-bench: the display is not 24-bit\n");
        return 1;
    }
    image = XShmCreateImage(display, DefaultVisual(display, screen), (unsigned)DefaultDepth(display, screen),
                            ZPixmap, NULL, &shm, (unsigned)DisplayWidth(display, screen),
                            (unsigned)DisplayHeight(display, screen));
    shm.shmid = shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * (size_t)image->height, IPC_CREAT | 0600);
    shm.shmaddr = image->data = shmat(shm.shmid, NULL, 0);
    shm.readOnly = False;
    if (shm.shmid < 0 || shm.shmaddr == (char *)-1 || !XShmAttach(display, &shm)) {
        fprintf(stderr, "startup-bench: no shared memory for the screen\n");
        return 1;
    }
    XSync(display, False);
    shmctl(shm.shmid, IPC_RMID, NULL);  // gone once both sides detach
    XSelectInput(display, root, SubstructureNotifyMask);
    damage = XDamageCreate(display, root, XDamageReportNonEmpty);
    XSync(display, False);

    if (!TakeReference(command, 0.7)) {
        fprintf(stderr, "startup-bench: %s showed no window\n", command[0]);
        return 1;
    }
    BenchInfo("start-up window", "%dx%d", refWidth, refHeight);
    double *times = calloc((size_t)runs, sizeof *times);
    int done = 0;
    for (int r = 0; r < runs; ++r) {
        double t = TimedRun(command);
        if (t < 0) {
            fprintf(stderr, "startup-bench: run %d of %s never showed its finished window\n", r + 1,
                    command[0]);
            continue;
        }
        times[done++] = t * 1e6;
    }
    if (done > 0) BenchTimes("start-up to ink", what, times, done);
    XShmDetach(display, &shm);
    shmdt(shm.shmaddr);
    XCloseDisplay(display);
    return done == runs ? 0 : 1;
}
