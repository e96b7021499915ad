// paint-bench's process entry on Linux: the options are read before the
// display is opened, so that --help, --version and a usage error need none;
// then the layer's entry opens it and runs WinMain, which reads them again.
#include <string>

#include "paint_options.h"
#include "win32/entry.h"

int main(int argc, char **argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    int status = ParseOptions(commandLine.c_str());
    if (status != 0) return status < 0 ? 0 : status;
    return win32::RunWinMain(argc, argv);
}
