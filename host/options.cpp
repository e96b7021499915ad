#include "options.h"

#include <cstdio>
#include <cstdlib>

#include "script.h"

namespace zvhost {

namespace {

void Usage(FILE *to) {
    std::fputs(
        "usage: zvhost [options] SCRIPT\n"
        "       zvhost [options] -e 'LINE'\n"
        "options:\n"
        "  --library PATH          the library to load (default: " ZVHOST_LIBRARY
        " beside zvhost)\n"
        "  --host-version N        the version the host reports (default 12)\n"
        "  --error-base N          the error base given to ZVLIBLOAD (default 0)\n"
        "  --tag N                 the registration tag (default 1)\n"
        "  --window N              the host window handle passed on each call (default 0)\n"
        "  --own-window TITLE      open a window of the host's own and pass it as the host window\n"
        "  --refuse NAME=ERROR     refuse that registration with that error number\n"
        "  --trace-registrations   print each registration request\n"
        "  --help-listing          print the library's help listing\n"
        "  --errstr N [--size S]   print the library's message for error N (buffer of S bytes)\n"
        "  --version               print the library's version and name\n",
        to);
}

bool ParseNumber(const std::string &text, int32_t low, int32_t high, int32_t &out) {
    return ParseInteger(text, out) && out >= low && out <= high;
}

}  // namespace

bool ParseOptions(int argc, char **argv, Options &opt) {
    int32_t n = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string &out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "zvhost: %s needs a value\n", a.c_str());
                return false;
            }
            out = argv[++i];
            return true;
        };
        auto number = [&](int32_t low, int32_t high, int32_t &out) {
            std::string v;
            if (!value(v)) return false;
            if (!ParseNumber(v, low, high, out)) {
                std::fprintf(stderr, "zvhost: bad number for %s: %s\n", a.c_str(), v.c_str());
                return false;
            }
            return true;
        };
        if (a == "--library") {
            if (!value(opt.library)) return false;
        } else if (a == "--host-version") {
            if (!number(-32768, 65535, n)) return false;
            opt.hostVersion = static_cast<int16_t>(n);
        } else if (a == "--error-base") {
            if (!number(-32768, 65535, n)) return false;
            opt.errorBase = static_cast<uint16_t>(n);
        } else if (a == "--tag") {
            if (!number(0, 65535, n)) return false;
            opt.tag = static_cast<uint16_t>(n);
        } else if (a == "--window") {
            if (!number(0, 65535, n)) return false;
            opt.window = static_cast<uint16_t>(n);
        } else if (a == "--own-window") {
            if (!value(opt.ownWindow)) return false;
        } else if (a == "--errstr") {
            if (!number(-32768, 65535, n)) return false;
            opt.errstr = true;
            opt.errstrNumber = static_cast<uint16_t>(n);
        } else if (a == "--size") {
            if (!number(0, 65535, n)) return false;
            opt.errstrSize = static_cast<uint16_t>(n);
        } else if (a == "--refuse") {
            std::string v;
            if (!value(v)) return false;
            size_t eq = v.find('=');
            if (eq == std::string::npos || eq == 0 || !ParseNumber(v.substr(eq + 1), -32768, 65535, n)) {
                std::fprintf(stderr, "zvhost: --refuse needs NAME=ERROR, not %s\n", v.c_str());
                return false;
            }
            opt.refusals[v.substr(0, eq)] = static_cast<uint16_t>(n);
        } else if (a == "--trace-registrations")
            opt.traceRegistrations = true;
        else if (a == "--help-listing")
            opt.helpListing = true;
        else if (a == "--version")
            opt.version = true;
        else if (a == "-e") {
            if (!value(opt.line)) return false;
            opt.haveLine = true;
        } else if (a == "-h" || a == "--help") {
            Usage(stdout);
            std::exit(kExitOk);
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "zvhost: unknown option %s\n", a.c_str());
            return false;
        } else if (opt.script.empty())
            opt.script = a;
        else {
            std::fprintf(stderr, "zvhost: one script only\n");
            return false;
        }
    }
    if (!opt.script.empty() && opt.haveLine) {
        std::fprintf(stderr, "zvhost: give a script or -e, not both\n");
        return false;
    }
    if (opt.script.empty() && !opt.haveLine && !opt.helpListing && !opt.errstr && !opt.version) {
        Usage(stderr);
        return false;
    }
    return true;
}

}  // namespace zvhost
