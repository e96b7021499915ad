/*
 * Opens GTK, installs the real screen and then calls WinMain. GTK must start first: it removes its
 * own options from argv, so the command line joined afterwards holds only the program's arguments,
 * separated by single spaces and without added quotes.
 */
#include "entry.h"

#include <windows.h>

#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "display_screen.h"

namespace win32 {

const char *ProgramName(int argc, char **argv) {
    if (argc < 1 || !argv[0] || !*argv[0]) return "program";
    const char *slash = std::strrchr(argv[0], '/');
    return slash ? slash + 1 : argv[0];
}

int RunWinMain(int argc, char **argv) {
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "%s: cannot open the display (is DISPLAY set?)\n", ProgramName(argc, argv));
        return 1;
    }
    UseDisplayScreen();
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    return WinMain(GetModuleHandleA(nullptr), nullptr, &commandLine[0], SW_SHOWDEFAULT);
}

}  // namespace win32
