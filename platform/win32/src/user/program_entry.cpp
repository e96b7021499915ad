// The process entry point of the six programs, which take no command line:
// every argument is ignored, except that --help or --version (the first of
// them, before any "--") prints its text without opening a window, as Linux
// users expect of a command. Linked into the programs in place of
// winmain.cpp's entry.
#include <cstdio>
#include <cstring>

#include "entry.h"

namespace {

// Returns true when it answered.
bool AnswerInformationOption(int argc, char **argv) {
    const char *name = win32::ProgramName(argc, argv);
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
    return win32::RunWinMain(argc, argv);
}
