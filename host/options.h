// zvhost's command line.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace zvhost {

constexpr int kExitOk = 0, kExitLoad = 1, kExitScript = 2, kExitProtocol = 3;

struct Options {
    std::string library;
    int16_t hostVersion = 12;
    uint16_t errorBase = 0;
    uint16_t tag = 1;
    uint16_t window = 0;
    std::string ownWindow;  // a title: open a window of the host's own
    std::map<std::string, uint16_t> refusals;
    bool traceRegistrations = false;
    bool helpListing = false;
    bool errstr = false;
    uint16_t errstrNumber = 0;
    uint16_t errstrSize = 256;
    bool version = false;
    std::string script;  // a file, or
    std::string line;    // one line given with -e
    bool haveLine = false;
};

// False, with the reason on stderr, when the command line is not one; -h
// prints the usage and exits.
bool ParseOptions(int argc, char **argv, Options &opt);

}  // namespace zvhost
