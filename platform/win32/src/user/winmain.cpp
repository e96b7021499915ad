// The process entry point of a program: opens the display and hands over to
// the program's WinMain with the rest of the command line.
#include <windows.h>

#include <gtk/gtk.h>

#include <cstdio>
#include <string>

#include "display_screen.h"

int main(int argc, char **argv) {
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "%s: cannot open the display (is DISPLAY set?)\n",
                     argc > 0 ? argv[0] : "program");
        return 1;
    }
    win32::UseDisplayScreen();
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    return WinMain(GetModuleHandleA(nullptr), nullptr, &commandLine[0], SW_SHOWDEFAULT);
}
