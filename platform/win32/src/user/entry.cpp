#include "win32/entry.h"

#include <windows.h>

#include <fontconfig/fontconfig.h>
#include <gtk/gtk.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

#include "display_screen.h"

namespace win32 {

const char *ProgramName(int argc, char **argv) {
    if (argc < 1 || !argv[0] || !*argv[0]) return "program";
    const char *slash = std::strrchr(argv[0], '/');
    return slash ? slash + 1 : argv[0];
}

std::string DisplayFailure() {
    const char *x11 = std::getenv("DISPLAY");
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    bool hasX11 = x11 && *x11, hasWayland = wayland && *wayland;
    if (!hasX11 && !hasWayland) return "cannot open the display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    std::string text = "cannot open the display: no server answers at ";
    if (hasWayland) text += std::string("WAYLAND_DISPLAY=") + wayland + (hasX11 ? " or " : "");
    if (hasX11) text += std::string("DISPLAY=") + x11;
    return text;
}

// The least address space (ulimit -v) GTK, Pango and Fontconfig start in,
// measured: below it Fontconfig can crash reading its configuration and GLib
// aborts when it cannot start a thread, neither of which a program can
// answer.
constexpr unsigned long long kLeastAddressSpaceKb = 400000;

std::string AddressSpaceFailure() {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return {};
    unsigned long long kb = limit.rlim_cur / 1024;
    if (kb >= kLeastAddressSpaceKb) return {};
    return "cannot start: memory ran out (the address space is limited to " + std::to_string(kb) +
           " kB; the display and its fonts need " + std::to_string(kLeastAddressSpaceKb) + " kB)";
}

int RunWinMain(int argc, char **argv) {
    std::string tooSmall = AddressSpaceFailure();
    if (!tooSmall.empty()) {
        std::fprintf(stderr, "%s: %s\n", ProgramName(argc, argv), tooSmall.c_str());
        return 1;
    }
    // The font configuration is read on a thread of its own while GTK opens
    // the display: the menu bar's text and the page's fonts both need it,
    // and it takes milliseconds that would otherwise come before the first
    // frame. Whoever asks first waits for it or builds it; fontconfig makes
    // either safe. A process that cannot start a thread reads it where GTK
    // first asks.
    std::thread fonts;
    try {
        fonts = std::thread([] { FcInit(); });
    } catch (const std::system_error &) {}
    if (!gtk_init_check(&argc, &argv)) {
        if (fonts.joinable()) fonts.join();
        std::fprintf(stderr, "%s: %s\n", ProgramName(argc, argv), DisplayFailure().c_str());
        return 1;
    }
    if (fonts.joinable()) fonts.detach();
    UseDisplayScreen();
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    return WinMain(GetModuleHandleA(nullptr), nullptr, &commandLine[0], SW_SHOWDEFAULT);
}

}  // namespace win32
