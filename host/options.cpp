// zvhost's command line, read with getopt_long, and its script file.
#include "options.h"

#include <getopt.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "script.h"

namespace zvhost {

namespace {

void Usage(FILE *to) {
    std::fputs(
        "usage: zvhost [options] SCRIPT\n"
        "       zvhost [options] -e 'LINE' [-e 'LINE'...]\n"
        "options:\n"
        "  -e LINE                 run LINE (every -e in order) instead of a script\n"
        "  --library PATH          the library to load (default: " ZVHOST_LIBRARY
        " beside zvhost,\n"
        "                          else through the loader's path)\n"
        "  --host-version N        the version the host reports (default 12)\n"
        "  --error-base N          the error base given to ZVLIBLOAD (default 0)\n"
        "  --tag N                 the registration tag (default 1)\n"
        "  --window N              the host window handle passed on each call (default 0)\n"
        "  --own-window TITLE      open a window of the host's own and pass it as the host window\n"
        "  --refuse NAME=ERROR     refuse the library's registration of NAME with that error number\n"
        "  --trace-registrations   print each registration request\n"
        "  --help-listing          print the library's help listing\n"
        "  --errstr N [--size S]   print the library's message for error N (buffer of S bytes)\n"
        "  --version               print zvhost's version, then the library's version and name\n"
        "  -h, --help              print this help\n"
        "Exit status: 0; 1 when the library cannot be loaded; 2 for a usage or script error;\n"
        "3 when the library broke the host protocol.\n",
        to);
}

bool Fail(const char *format, const char *a, const char *b = "") {
    std::fputs("zvhost: ", stderr);
    std::fprintf(stderr, format, a, b);
    std::fputc('\n', stderr);
    Usage(stderr);
    return false;
}

enum Option {
    kLibrary = 256,
    kHostVersion,
    kErrorBase,
    kTag,
    kWindow,
    kOwnWindow,
    kRefuse,
    kTrace,
    kHelpListing,
    kErrstr,
    kSize,
    kVersion,
};

const struct option kOptions[] = {
    {"library", required_argument, nullptr, kLibrary},
    {"host-version", required_argument, nullptr, kHostVersion},
    {"error-base", required_argument, nullptr, kErrorBase},
    {"tag", required_argument, nullptr, kTag},
    {"window", required_argument, nullptr, kWindow},
    {"own-window", required_argument, nullptr, kOwnWindow},
    {"refuse", required_argument, nullptr, kRefuse},
    {"trace-registrations", no_argument, nullptr, kTrace},
    {"help-listing", no_argument, nullptr, kHelpListing},
    {"errstr", required_argument, nullptr, kErrstr},
    {"size", required_argument, nullptr, kSize},
    {"version", no_argument, nullptr, kVersion},
    {"help", no_argument, nullptr, 'h'},
    {nullptr, 0, nullptr, 0},
};

// The option's value as a number within [low, high].
bool Number(const char *name, int32_t low, int32_t high, int32_t &out) {
    if (ParseInteger(optarg, out) && out >= low && out <= high) return true;
    return Fail("bad number for --%s: %s", name, optarg);
}

}  // namespace

bool ParseOptions(int argc, char **argv, Options &opt) {
    int32_t n = 0;
    // Errors are reported here, with the usage.
    opterr = 0;
    optind = 1;
    int c;
    int longIndex = -1;
    while ((c = getopt_long(argc, argv, ":he:", kOptions, &longIndex)) != -1) {
        const char *name = longIndex >= 0 ? kOptions[longIndex].name : "";
        switch (c) {
        case 'e': opt.lines.push_back(optarg); break;
        case kLibrary: opt.library = optarg; break;
        case kHostVersion:
            if (!Number(name, -32768, 65535, n)) return false;
            opt.hostVersion = static_cast<int16_t>(n);
            break;
        case kErrorBase:
            if (!Number(name, -32768, 65535, n)) return false;
            opt.errorBase = static_cast<uint16_t>(n);
            break;
        case kTag:
            if (!Number(name, 0, 65535, n)) return false;
            opt.tag = static_cast<uint16_t>(n);
            break;
        case kWindow:
            if (!Number(name, 0, 65535, n)) return false;
            opt.window = static_cast<uint16_t>(n);
            break;
        case kOwnWindow: opt.ownWindow = optarg; break;
        case kErrstr:
            if (!Number(name, -32768, 65535, n)) return false;
            opt.errstr = true;
            opt.errstrNumber = static_cast<uint16_t>(n);
            break;
        case kSize:
            if (!Number(name, 0, 65535, n)) return false;
            opt.errstrSize = static_cast<uint16_t>(n);
            break;
        case kRefuse: {
            std::string v = optarg;
            size_t eq = v.find('=');
            if (eq == std::string::npos || eq == 0 || !ParseInteger(v.substr(eq + 1), n) || n < -32768 ||
                n > 65535)
                return Fail("--refuse needs NAME=ERROR, not %s", optarg);
            opt.refusals[v.substr(0, eq)] = static_cast<uint16_t>(n);
            break;
        }
        case kTrace: opt.traceRegistrations = true; break;
        case kHelpListing: opt.helpListing = true; break;
        case kVersion: opt.version = true; break;
        case 'h': Usage(stdout); std::exit(kExitOk);
        case ':':
            // The option that lacks its value is the last word read.
            return Fail("%s needs a value", argv[optind - 1]);
        default: return Fail("unknown option or value %s", argv[optind - 1]);
        }
        longIndex = -1;
    }
    for (int i = optind; i < argc; ++i) {
        if (!opt.script.empty()) return Fail("one script only, not also %s", argv[i]);
        opt.script = argv[i];
    }
    if (!opt.script.empty() && !opt.lines.empty()) return Fail("give a script or -e, not both%s", "");
    if (opt.script.empty() && opt.lines.empty() && !opt.helpListing && !opt.errstr && !opt.version) {
        Usage(stderr);
        return false;
    }
    return true;
}

bool ReadScript(const std::string &path, std::vector<std::string> &lines) {
    auto refuse = [&](const char *reason) {
        std::fprintf(stderr, "zvhost: cannot read the script %s: %s\n", path.c_str(), reason);
        return false;
    };
    // Checked before it is opened, so that a FIFO never blocks the host, and
    // again once open, on the file read.
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return refuse(std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return refuse(std::strerror(EISDIR));
    if (!S_ISREG(st.st_mode)) return refuse("not a regular file");
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return refuse(std::strerror(errno));
    bool ok = false;
    if (fstat(fileno(f), &st) != 0)
        refuse(std::strerror(errno));
    else if (S_ISDIR(st.st_mode))
        refuse(std::strerror(EISDIR));
    else if (!S_ISREG(st.st_mode))
        refuse("not a regular file");
    else if (st.st_size > kMaxScriptBytes)
        refuse("larger than 16 MiB");
    else
        ok = true;
    std::string text;
    // Read to the end, but never past the limit, should the file grow meanwhile.
    char chunk[65536];
    while (ok) {
        size_t n = std::fread(chunk, 1, sizeof chunk, f);
        text.append(chunk, n);
        if (static_cast<long long>(text.size()) > kMaxScriptBytes)
            ok = refuse("larger than 16 MiB");
        else if (n < sizeof chunk)
            break;
    }
    if (ok && std::ferror(f)) ok = refuse(std::strerror(errno));
    std::fclose(f);
    if (!ok) return false;
    std::istringstream all(text);
    std::string line;
    while (std::getline(all, line)) lines.push_back(line);
    return true;
}

}  // namespace zvhost
