// The process entry point of a program: answers --help and --version
// without a display, else opens the display and hands over to the program's
// WinMain with the rest of the command line.
#include <windows.h>

#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "display_screen.h"

namespace {

// The program's name as it was started, without its folder.
const char *ProgramName(int argc, char **argv) {
    if (argc < 1 || !argv[0] || !*argv[0]) return "program";
    const char *slash = std::strrchr(argv[0], '/');
    return slash ? slash + 1 : argv[0];
}

// The programs take no command line: every argument is ignored, except
// that --help or --version (the first of them, before any "--") prints its
// text instead of opening a window. Returns true when it answered.
bool AnswerInformationOption(int argc, char **argv) {
    const char *name = ProgramName(argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) return false;
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", name, SP_VERSION);
            return true;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf(
                "Usage: %s [--help | --version]\n"
                "Opens the program's window on the display DISPLAY names, with its test page;\n"
                "File > Print prints the page on the default printer. Other arguments are ignored.\n"
                "\n"
                "  --help     print this text and exit\n"
                "  --version  print the version and exit\n",
                name);
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char **argv) {
    if (AnswerInformationOption(argc, argv)) return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "%s: cannot open the display (is DISPLAY set?)\n", ProgramName(argc, argv));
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
