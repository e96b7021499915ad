// zvhost's command line.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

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
    std::string script;              // a file, or
    std::vector<std::string> lines;  // the lines given with -e, in order
};

// The largest script zvhost reads.
constexpr long long kMaxScriptBytes = 16LL << 20;

// Reads the command line as getopt_long does (--opt=v or --opt v, options
// and operands in any order, "--" ends the options). False when it is no
// command line, with the reason and the usage on stderr; --help prints the
// usage on stdout and exits with 0.
bool ParseOptions(int argc, char **argv, Options &opt);

// Reads a script: false, with a message naming the file and the reason on
// stderr, for anything but a readable regular file of at most
// kMaxScriptBytes.
bool ReadScript(const std::string &path, std::vector<std::string> &lines);

}  // namespace zvhost
