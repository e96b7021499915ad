// zvhost: a test host for the ZVEXT library. It loads the library by path,
// registers its functions and constants as an interpreter would, answers
// the host service with real 10-byte argument slots and runs a script.
#include <windows.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "options.h"
#include "own_window.h"
#include "runner.h"
#include "zvext.h"

namespace {

using namespace zvhost;

// The library beside the program: in its folder, or in a library folder
// beside it (ZVHOST_LIBRARY_DIRS, relative to the program's folder: where
// the build and an install put it); else the bare name, which the system's
// loader looks up in its own path, as for a packaged library.
std::string DefaultLibrary() {
    char self[4096];
    long n = static_cast<long>(GetModuleFileName(0, self, sizeof self));
    if (n <= 0 || n >= static_cast<long>(sizeof self)) return ZVHOST_LIBRARY;
    std::string dir(self, static_cast<size_t>(n));
    dir = dir.substr(0, dir.find_last_of("/\\") + 1);
    std::vector<std::string> candidates{dir + ZVHOST_LIBRARY};
    for (const char *folder : {"" ZVHOST_LIBRARY_DIRS}) candidates.push_back(dir + folder + ZVHOST_LIBRARY);
    for (const std::string &candidate : candidates)
        if (access(candidate.c_str(), R_OK) == 0) return candidate;
    return ZVHOST_LIBRARY;
}

// Prints the message into a buffer of exactly the size asked for, between
// guard bytes that show a write past either end.
bool PrintErrorText(ZvGetTextProc getErrStr, uint16_t number, uint16_t size) {
    const size_t guard = 16;
    std::vector<char> memory(size + 2 * guard, '\x5A');
    char *buffer = memory.data() + guard;
    getErrStr(number, buffer, size);
    for (size_t i = 0; i < guard; ++i)
        if (memory[i] != '\x5A' || memory[guard + size + i] != '\x5A') {
            std::fprintf(stderr, "zvhost: library fault: ZVGETERRSTR wrote outside its %u-byte buffer\n",
                         size);
            return false;
        }
    size_t n = size ? strnlen(buffer, size) : 0;
    if (size && n == size) {
        std::fprintf(stderr, "zvhost: library fault: ZVGETERRSTR left no terminating zero\n");
        return false;
    }
    std::printf("%.*s\n", static_cast<int>(n), buffer);
    return true;
}

// Why a library did not load: the system's reason when the file cannot be
// opened, else that it is no library the system loads.
std::string LoadFailure(const std::string &path) {
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return std::strerror(errno);
    std::fclose(f);
    return "not a library this system loads (or one it needs is missing)";
}

// An export by name, as the pointer type of its declaration.
template <typename Proc>
Proc Export(HINSTANCE module, const char *name) {
    return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace

int main(int argc, char **argv) {
    Options opt;
    if (!ParseOptions(argc, argv, opt)) return kExitScript;
    if (opt.library.empty()) opt.library = DefaultLibrary();
    if (!opt.ownWindow.empty()) {
        uint16_t own = OpenOwnWindow(opt.ownWindow);
        if (opt.window == 0) opt.window = own;
    }
    Runner host(opt);
    // The host's own version, the package's, before the library is loaded.
    if (opt.version) std::printf("zvhost %s\n", ZVHOST_VERSION);

    HINSTANCE module = LoadLibrary(opt.library.c_str());
    if (!module) {
        std::fprintf(stderr, "zvhost: cannot load %s: %s\n", opt.library.c_str(),
                     LoadFailure(opt.library).c_str());
        return kExitLoad;
    }
    auto libLoad = Export<ZvLibLoadProc>(module, "ZVLIBLOAD");
    auto libReset = Export<ZvLibResetProc>(module, "ZVLIBRESET");
    host.libFunc = Export<ZvLibFuncProc>(module, "ZVLIBFUNC");
    auto getVersion = Export<ZvGetVersionProc>(module, "ZVGETVERSION");
    auto getErrStr = Export<ZvGetTextProc>(module, "ZVGETERRSTR");
    auto getHelp = Export<ZvGetTextProc>(module, "ZVGETHELP");
    if (!libLoad || !libReset || !host.libFunc || !getVersion || !getErrStr || !getHelp) {
        std::fprintf(stderr, "zvhost: %s lacks the ZVEXT entry points\n", opt.library.c_str());
        return kExitLoad;
    }

    libLoad(0, opt.errorBase);
    uint16_t reset = libReset(opt.tag, host.Service());
    if (reset != 0) std::printf("reset error 0x%04X\n", reset);
    // A refusal must name something the library registers; once one
    // refusal has ended the registration, the later names are unknown.
    if (opt.hostVersion >= 12 && !host.refusedOne)
        for (const auto &refusal : opt.refusals)
            if (!host.offered.count(refusal.first)) {
                std::fflush(stdout);
                std::fprintf(stderr, "zvhost: --refuse %s: %s registers no such name\n",
                             refusal.first.c_str(), opt.library.c_str());
                return kExitScript;
            }

    int status = kExitOk;
    if (opt.version) {
        uint16_t version = 0;
        char name[256] = "";
        getVersion(&version, name, sizeof name);
        std::printf("version %u %s\n", version, name);
    }
    if (opt.helpListing) {
        char line[256];
        for (uint16_t n = 0; n < 1000 && getHelp(n, line, sizeof line); ++n) std::printf("%s\n", line);
    }
    if (opt.errstr && !PrintErrorText(getErrStr, opt.errstrNumber, opt.errstrSize)) status = kExitProtocol;

    std::vector<std::string> lines = opt.lines;
    if (!opt.script.empty() && !ReadScript(opt.script, lines)) return kExitScript;
    for (size_t i = 0; i < lines.size(); ++i) {
        host.lineNumber = static_cast<int>(i + 1);
        PumpOwnWindow();
        if (!host.Run(lines[i])) return kExitScript;
    }
    std::fflush(stdout);
    if (host.protocolFault) status = kExitProtocol;
    FreeLibrary(module);
    return status;
}
