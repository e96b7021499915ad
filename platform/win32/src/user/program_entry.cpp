// The process entry point of the six programs, which take no command line:
// --help and --version print their text without opening a window, as Linux
// users expect of a command; any other argument is a usage error, which
// needs no display either. Linked into the programs in place of
// winmain.cpp's entry.
#include <cstdio>
#include <cstring>

#include "win32/entry.h"

namespace {

enum Answer { kRun, kHelp, kVersion, kUsageError };

constexpr int kExitUsage = 2;

void PrintUsage(FILE *stream, const char *name) {
    std::fprintf(stream,
                 "Usage: %s [--help | --version]\n"
                 "Opens the program's window on the display DISPLAY names, with its test page;\n"
                 "File > Print prints the page on the default printer.\n"
                 "\n"
                 "  --help     print this text and exit\n"
                 "  --version  print the version and exit\n",
                 name);
}

// What the command line asks for; the first of --help and --version counts.
// A "--" ends the options, and nothing may follow it. *option tells whether
// *wrong is an option or an argument.
Answer ReadCommandLine(int argc, char **argv, const char **wrong, bool *option) {
    Answer answer = kRun;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (std::strcmp(arg, "--") == 0) {
            if (i + 1 < argc) {
                *wrong = argv[i + 1];
                *option = false;
                return kUsageError;
            }
            break;
        }
        if (std::strcmp(arg, "--help") == 0) {
            if (answer == kRun) answer = kHelp;
        } else if (std::strcmp(arg, "--version") == 0) {
            if (answer == kRun) answer = kVersion;
        } else {
            *wrong = arg;
            *option = arg[0] == '-' && arg[1] != '\0';
            return kUsageError;
        }
    }
    return answer;
}

}  // namespace

int main(int argc, char **argv) {
    const char *name = win32::ProgramName(argc, argv);
    const char *wrong = "";
    bool option = false;
    switch (ReadCommandLine(argc, argv, &wrong, &option)) {
    case kRun: return win32::RunWinMain(argc, argv);
    case kHelp: PrintUsage(stdout, name); break;
    case kVersion: std::printf("%s %s\n", name, SP_VERSION); break;
    case kUsageError:
        if (option)
            std::fprintf(stderr, "%s: unknown option: %s\n", name, wrong);
        else
            std::fprintf(stderr, "%s: the program takes no arguments: %s\n", name, wrong);
        PrintUsage(stderr, name);
        return kExitUsage;
    }
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
