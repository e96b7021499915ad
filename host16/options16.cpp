#include "options16.h"

#include "text16.h"

const char *const kUsage[] = {
    "usage: ZVHOST16 [options] SCRIPT",
    "options:",
    "  --answers FILE          the file the answers go to (default ZVHOST16.OUT)",
    "  --library PATH          the library to load (default ZVEXT.DLL, found as Windows finds a module)",
    "  --host-version N        the version the host reports (default 12)",
    "  --error-base N          the error base given to ZVLIBLOAD (default 0)",
    "  --tag N                 the registration tag (default 1)",
    "  --window N              the host window handle passed on each call (default 0)",
    "  --own-window TITLE      open a window of the host's own and pass it as the host window",
    "  --refuse NAME=ERROR     refuse the library's registration of NAME with that error number",
    "  --short-entry           call the functions through ZVLIBSFUNC instead of ZVLIBFUNC",
    "  --nested                at each argument request, call VAL and ZVGETVERSION from inside the call",
    "  --trace-registrations   print each registration request",
    "  --help-listing          print the library's help listing",
    "  --errstr N [--size S]   print the library's message for error N (buffer of S bytes)",
    "  --version               print zvhost16's version, then the library's version and name",
    "  --help                  print this help",
    "The last line of the answers is the exit status: 0; 1 when the library cannot be loaded;",
    "2 for a usage or script error; 3 when the library broke the host protocol.",
    nullptr,
};

namespace {

struct Words {
    const char *s;
    uint16_t pos;
    char word[kMaxPath];
    bool tooLong;

    // The next word, or false at the end.
    bool Next() {
        while (s[pos] == ' ' || s[pos] == '\t' || s[pos] == '\r' || s[pos] == '\n') ++pos;
        if (!s[pos]) return false;
        uint16_t n = 0;
        bool quoted = false;
        tooLong = false;
        while (s[pos] && (quoted || (s[pos] != ' ' && s[pos] != '\t' && s[pos] != '\r' && s[pos] != '\n'))) {
            char c = s[pos++];
            if (c == '"') {
                quoted = !quoted;
                continue;
            }
            if (n + 1 < kMaxPath)
                word[n++] = c;
            else
                tooLong = true;
        }
        word[n] = '\0';
        return true;
    }
};

bool Number(const char *text, int32_t low, int32_t high, int32_t &out) {
    return ParseInteger(text, TextLength(text), out) && out >= low && out <= high;
}

bool BadNumber(const char *&error) {
    error = "bad number for an option";
    return false;
}

}  // namespace

bool ParseOptions(const char *commandLine, Options &opt, const char *&error) {
    opt = Options{};
    CopyText(opt.library, kMaxPath, "ZVEXT.DLL");
    CopyText(opt.answers, kMaxPath, "ZVHOST16.OUT");
    opt.hostVersion = 12;
    opt.tag = 1;
    opt.errstrSize = 256;
    // The answers file first, so that a fault in what follows is reported there.
    Words scan{commandLine, 0, {}, false};
    while (scan.Next())
        if (SameText(scan.word, "--answers") && scan.Next() && !scan.tooLong)
            CopyText(opt.answers, kMaxPath, scan.word);
    Words words{commandLine, 0, {}, false};
    int32_t n = 0;
    while (words.Next()) {
        if (words.tooLong) {
            error = "a word of the command line is too long";
            return false;
        }
        char option[kMaxPath];
        CopyText(option, kMaxPath, words.word);
        const char *name = option;
        bool flag = true;
        if (SameText(name, "--trace-registrations"))
            opt.traceRegistrations = true;
        else if (SameText(name, "--help-listing"))
            opt.helpListing = true;
        else if (SameText(name, "--version"))
            opt.version = true;
        else if (SameText(name, "--short-entry"))
            opt.shortEntry = true;
        else if (SameText(name, "--nested"))
            opt.nested = true;
        else if (SameText(name, "--help") || SameText(name, "-h"))
            opt.help = true;
        else
            flag = false;
        if (flag) continue;
        if (!StartsWith(name, "--")) {
            if (opt.script[0]) {
                error = "one script only";
                return false;
            }
            CopyText(opt.script, kMaxPath, name);
            continue;
        }
        if (!words.Next() || words.tooLong) {
            error = SameText(name, "--answers") || SameText(name, "--library") ||
                            SameText(name, "--host-version") || SameText(name, "--error-base") ||
                            SameText(name, "--tag") || SameText(name, "--window") ||
                            SameText(name, "--own-window") || SameText(name, "--refuse") ||
                            SameText(name, "--errstr") || SameText(name, "--size")
                        ? "an option needs a value"
                        : "unknown option";
            return false;
        }
        const char *value = words.word;
        if (SameText(name, "--answers")) {
            CopyText(opt.answers, kMaxPath, value);
        } else if (SameText(name, "--library")) {
            CopyText(opt.library, kMaxPath, value);
        } else if (SameText(name, "--own-window")) {
            CopyText(opt.ownWindow, kMaxPath, value);
        } else if (SameText(name, "--host-version")) {
            if (!Number(value, -32768, 65535, n)) return BadNumber(error);
            opt.hostVersion = static_cast<int16_t>(n);
        } else if (SameText(name, "--error-base")) {
            if (!Number(value, -32768, 65535, n)) return BadNumber(error);
            opt.errorBase = static_cast<uint16_t>(n);
        } else if (SameText(name, "--tag")) {
            if (!Number(value, 0, 65535, n)) return BadNumber(error);
            opt.tag = static_cast<uint16_t>(n);
        } else if (SameText(name, "--window")) {
            if (!Number(value, 0, 65535, n)) return BadNumber(error);
            opt.window = static_cast<uint16_t>(n);
        } else if (SameText(name, "--errstr")) {
            if (!Number(value, -32768, 65535, n)) return BadNumber(error);
            opt.errstr = true;
            opt.errstrNumber = static_cast<uint16_t>(n);
        } else if (SameText(name, "--size")) {
            if (!Number(value, 0, kMaxErrstrSize, n)) return BadNumber(error);
            opt.errstrSize = static_cast<uint16_t>(n);
        } else if (SameText(name, "--refuse")) {
            uint16_t eq = 0;
            while (value[eq] && value[eq] != '=') ++eq;
            if (!value[eq] || eq == 0 || eq >= kMaxName || !Number(value + eq + 1, -32768, 65535, n)) {
                error = "--refuse needs NAME=ERROR";
                return false;
            }
            if (opt.refusalCount == kMaxRefusals) {
                error = "too many refusals";
                return false;
            }
            Refusal &r = opt.refusals[opt.refusalCount++];
            CopyText(r.name, static_cast<uint16_t>(eq + 1), value);
            r.error = static_cast<uint16_t>(n);
        } else {
            error = "unknown option";
            return false;
        }
    }
    if (opt.help) return true;
    if (!opt.script[0] && !opt.helpListing && !opt.errstr && !opt.version) {
        error = "no script";
        return false;
    }
    return true;
}
