// ini-bench: how long READINIDATA and WRITEINIDATA take through the
// library's exports, as a host calls them, on two files of 10,000 keys each:
// 100 sections of 100 keys, and one section of 10,000 keys. Ordinary Windows
// code built in both builds (libzvext.so, ZVEXT.DLL), so that the two can be
// compared on one machine. The files are made in the working directory.
// The read asks for a key near the end of the file; each write changes the
// value of a key in the middle, so the whole file is replaced every time.
// On Linux each figure has its floor, measured in turn with it: beside the
// reads, one stat of the file's name, what a read of a kept copy must look
// at; beside the writes, the least a crash-safe replace of a file of that
// size does (the text into a new file beside it, flushed, renamed over the
// old one, the folder flushed), alternating with them.
//
//   ini-bench [--reads=N] [--writes=N]
// prints a line a figure:
//   ini<TAB>read|write|read floor|write
//   floor<TAB>100x100|1x10000<TAB>calls_per_second<TAB>median_us<TAB>mean_us
//
//   ini-bench --memory
// (Linux: it reads /proc) reads, each once and first, files of growing
// density: the 100x100 and 1x10000 layouts, a million one-key sections,
// 32 MiB of them (the densest layout a real file has) and 32 MiB files of
// other dense layouts (sections alone, short keys, a key repeated), and
// prints a line a file:
//   memory<TAB>NAME<TAB>file_MB<TAB>seconds<TAB>peak_MB<TAB>peak/file<TAB>after_MB
// peak and after being the process's resident memory above what it was
// before the read, at its highest during the read and once it returned.
#include "zvext.h"

#include <errno.h>
#include <fcntl.h>
#include <getopt.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#if !defined(_WIN32)
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

ZvLibFuncProc libFunc = nullptr;

// An export by name, as the pointer type of its declaration.
template <typename Proc>
Proc Export(HINSTANCE module, const char *name) {
    return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// A minimal host: each 10-byte slot starts with the pointer to its text.
const char *resultText = nullptr;
intptr_t resultInt = 0;

intptr_t CALLBACK Service(uint16_t op, void *target, const char *, uint16_t type, uint16_t, intptr_t value) {
    switch (op) {
    case HSVC_GET_VERSION: return 12;
    case HSVC_GET_STRING_ARG: {
        const char *text;
        memcpy(&text, target, sizeof text);
        return reinterpret_cast<intptr_t>(text);
    }
    case HSVC_SET_RESULT:
        if (type == TYPE_STRING)
            resultText = reinterpret_cast<const char *>(value);
        else
            resultInt = value;
        return 0;
    default: return 0;
    }
}

uint16_t Call(uint16_t index, const std::vector<const char *> &args) {
    std::vector<char> stack(ZV_SLOT_SIZE * (args.size() + 1));
    char *top = stack.data() + ZV_SLOT_SIZE * args.size();
    for (size_t k = 1; k <= args.size(); ++k) {
        const char *text = args[k - 1];
        memcpy(top - ZV_SLOT_SIZE * k, &text, sizeof text);
    }
    CallBlock block{};
    block.itemCount = uint16_t(args.size() + 1);
    block.argTop = top;
    return libFunc(0, &block, index, Service, 0);
}

struct Figures {
    double median, mean, perSecond;
};

// Per-call times of one figure.
struct Timing {
    std::vector<double> us;
    template <class F>
    auto operator()(F f) {
        auto t0 = std::chrono::steady_clock::now();
        auto result = f();
        us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        return result;
    }
    Figures Result() {
        double total = 0;
        for (double u : us) total += u;
        std::sort(us.begin(), us.end());
        return {us[us.size() / 2], total / us.size(), us.size() / (total / 1e6)};
    }
};

void Print(const char *figure, const char *layout, const Figures &f) {
    printf("ini\t%s\t%s\t%.0f\t%.2f\t%.2f\n", figure, layout, f.perSecond, f.median, f.mean);
}

#if !defined(_WIN32)
// The floor under a write: text replaces file crash-safely, and nothing else
// is done.
bool ReplaceFloor(const std::string &file, const std::string &text) {
    std::string temp = file + ".new";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = write(fd, text.data(), text.size()) == ssize_t(text.size()) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temp.c_str(), file.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    ok = fsync(folder) == 0;
    return close(folder) == 0 && ok;
}

// The whole of a file; empty when it cannot be read.
std::string Contents(const char *file) {
    std::string text;
    if (FILE *in = fopen(file, "rb")) {
        char buf[65536];
        for (size_t n; (n = fread(buf, 1, sizeof buf, in)) > 0;) text.append(buf, n);
        fclose(in);
    }
    return text;
}
#endif

struct Layout {
    const char *name;  // as printed
    const char *file;  // in the working directory
    int sections, keysPerSection;
};

const Layout Layouts[] = {{"100x100", "bench100x100.ini", 100, 100},
                          {"1x10000", "bench1x10000.ini", 1, 10000}};

// Removes a scratch file however the case that made it ends, a failed
// write (a full disk) among the ways.
struct Scratch {
    std::string file;
    // errno stays the failure's, for the message (a file not there is none).
    ~Scratch() {
        int saved = errno;
        remove(file.c_str());
        errno = saved;
    }
};

bool MakeFile(const Layout &layout) {
    FILE *out = fopen(layout.file, "wb");
    if (!out) return false;
    for (int s = 0; s < layout.sections; ++s) {
        fprintf(out, "[Section%d]\r\n", s);
        for (int k = 0; k < layout.keysPerSection; ++k) {
            int n = s * layout.keysPerSection + k;
            fprintf(out, "Key%d=Value number %d\r\n", n, n);
        }
        fprintf(out, "\r\n");
    }
    bool written = !ferror(out);
    return fclose(out) == 0 && written;
}

const uint16_t READINIDATA = 9, WRITEINIDATA = 10;

bool Bench(const Layout &layout, int reads, int writes) {
    Scratch scratch{layout.file};
    if (!MakeFile(layout)) {
        fprintf(stderr, "ini-bench: cannot write %s: %s\n", layout.file, strerror(errno));
        return false;
    }
    // A file changed a moment ago is read again on every read for a while
    // (its next change could keep its identity); the reads are of a
    // settled file.
    for (auto made = std::chrono::steady_clock::now();
         std::chrono::steady_clock::now() - made < std::chrono::milliseconds(150);) {}
    // A relative path: the file in the working directory, not the Windows one.
    std::string path = std::string(".\\") + layout.file;
    int last = layout.sections * layout.keysPerSection - 50;
    std::string section = "section" + std::to_string(last / layout.keysPerSection);
    std::string key = "KEY" + std::to_string(last), expected = "Value number " + std::to_string(last);
    Timing read, readFloor;
    for (int i = 0; i < reads; ++i) {
        read([&] { return Call(READINIDATA, {section.c_str(), key.c_str(), "none", path.c_str()}); });
        struct stat st;
        readFloor([&] { return stat(layout.file, &st); });
    }
    if (!resultText || expected != resultText) {
        fprintf(stderr, "ini-bench: %s read gave \"%s\"\n", layout.name, resultText ? resultText : "(null)");
        return false;
    }
    int middle = layout.sections * layout.keysPerSection / 2;
    std::string writeSection = "Section" + std::to_string(middle / layout.keysPerSection);
    std::string writeKey = "Key" + std::to_string(middle);
    Timing write, writeFloor;
#if !defined(_WIN32)
    Scratch floor{std::string("floor-") + layout.file}, floorTemp{floor.file + ".new"};
    std::string text;
#endif
    for (int i = 0; i < writes; ++i) {
        std::string value = "changed " + std::to_string(i);
        resultInt = 0;
        write([&] {
            return Call(WRITEINIDATA, {writeSection.c_str(), writeKey.c_str(), value.c_str(), path.c_str()});
        });
        if (resultInt != 1) {
            fprintf(stderr, "ini-bench: %s write failed\n", layout.name);
            return false;
        }
#if !defined(_WIN32)
        // As many bytes as the write just made.
        if (i == 0) text = Contents(layout.file);
        if (!writeFloor([&] { return ReplaceFloor(floor.file, text); })) {
            fprintf(stderr, "ini-bench: %s floor write failed: %s\n", layout.name, strerror(errno));
            return false;
        }
#endif
    }
    Print("read", layout.name, read.Result());
    Print("write", layout.name, write.Result());
#if !defined(_WIN32)
    Print("read floor", layout.name, readFloor.Result());
    Print("write floor", layout.name, writeFloor.Result());
#endif
    fflush(stdout);
    return true;
}

// A kernel figure of this process, in MB; negative when there is none.
double StatusMB(const char *field) {
    FILE *in = fopen("/proc/self/status", "r");
    if (!in) return -1;
    char line[256];
    double mb = -1;
    size_t n = strlen(field);
    while (fgets(line, sizeof line, in))
        if (!strncmp(line, field, n) && line[n] == ':') mb = atof(line + n + 1) / 1024;
    fclose(in);
    return mb;
}

// The peak figure starts again from the memory in use now.
bool ResetPeak() {
    FILE *out = fopen("/proc/self/clear_refs", "w");
    if (!out) return false;
    bool ok = fputs("5", out) >= 0;
    return fclose(out) == 0 && ok;
}

// Lines made by line(i, buffer) for i = 0, 1, ... (n of them, or as many
// as fit in the size limit when n < 0), then the section T holding z=last.
template <class Line>
bool MakeLines(const char *file, long n, Line line) {
    FILE *out = fopen(file, "wb");
    if (!out) return false;
    const long limit = (32L << 20) - 16;
    long size = 0;
    for (long i = 0; n < 0 ? size < limit : i < n; ++i) {
        char text[32];
        int len = line(i, text);
        if (n < 0 && size + len > limit) break;
        fwrite(text, 1, size_t(len), out);
        size += len;
    }
    fputs("[T]\r\nz=last\r\n", out);
    bool written = !ferror(out);
    return fclose(out) == 0 && written;
}

// The densest layouts: one-key sections; sections of short names alone;
// one section of short keys; one of a few keys, one of them given many
// times. Each is followed by the section T.
bool MakeDense(const char *name, const char *file) {
    if (!strcmp(name, "1e6-sections"))
        return MakeLines(file, 1000000, [&](long i, char *t) { return sprintf(t, "[%lx]\r\nk=1\r\n", i); });
    if (!strcmp(name, "32MiB-sections"))
        return MakeLines(file, -1, [&](long i, char *t) { return sprintf(t, "[%lx]\r\nk=1\r\n", i); });
    if (!strcmp(name, "32MiB-bare-sections"))
        return MakeLines(file, -1, [&](long i, char *t) { return sprintf(t, "[%lx]\n", i); });
    if (!strcmp(name, "32MiB-short-keys"))
        return MakeLines(file, -1, [&](long i, char *t) {
            return i == 0 ? sprintf(t, "[s]\n") : sprintf(t, "%lx=\n", i);
        });
    return MakeLines(file, -1, [&](long i, char *t) {
        return i == 0 ? sprintf(t, "[s]\n") : i < 200000 ? sprintf(t, "%lx=\n", i) : sprintf(t, "a=\n");
    });
}

int Memory() {
    if (StatusMB("VmRSS") < 0 || !ResetPeak()) {
        fprintf(stderr, "ini-bench: --memory needs /proc/self/status and /proc/self/clear_refs\n");
        return 1;
    }
    struct Case {
        const char *name, *file, *section, *key, *expected;
    };
    const Case cases[] = {
        {"100x100", "bench100x100.ini", "Section99", "Key9999", "Value number 9999"},
        {"1x10000", "bench1x10000.ini", "Section0", "Key9999", "Value number 9999"},
        {"1e6-sections", "sections1e6.ini", "T", "z", "last"},
        {"32MiB-bare-sections", "bare.ini", "T", "z", "last"},
        {"32MiB-short-keys", "keys.ini", "T", "z", "last"},
        {"32MiB-repeated-keys", "repeated.ini", "T", "z", "last"},
        {"32MiB-sections", "worst.ini", "T", "z", "last"},
    };
    for (const Case &c : cases) {
        Scratch scratch{c.file};
        bool made = !strcmp(c.name, "100x100")   ? MakeFile(Layouts[0])
                    : !strcmp(c.name, "1x10000") ? MakeFile(Layouts[1])
                                                 : MakeDense(c.name, c.file);
        if (!made) {
            fprintf(stderr, "ini-bench: cannot write %s: %s\n", c.file, strerror(errno));
            return 1;
        }
        FILE *f = fopen(c.file, "rb");
        if (!f) {
            fprintf(stderr, "ini-bench: cannot read %s back\n", c.file);
            return 1;
        }
        fseek(f, 0, SEEK_END);
        double fileMB = double(ftell(f)) / (1 << 20);
        fclose(f);
        std::string path = std::string(".\\") + c.file;
        double base = StatusMB("VmRSS");
        ResetPeak();
        auto t0 = std::chrono::steady_clock::now();
        Call(READINIDATA, {c.section, c.key, "none", path.c_str()});
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        double peak = StatusMB("VmHWM") - base, after = StatusMB("VmRSS") - base;
        if (!resultText || strcmp(resultText, c.expected) != 0) {
            fprintf(stderr, "ini-bench: %s read gave \"%s\"\n", c.name, resultText ? resultText : "(null)");
            return 1;
        }
        printf("memory\t%s\t%.1f\t%.3f\t%.1f\t%.2f\t%.1f\n", c.name, fileMB, seconds, peak, peak / fileMB,
               after);
        fflush(stdout);
    }
    return 0;
}

const char Usage[] =
    "usage: ini-bench [--reads=N] [--writes=N]\n"
    "       ini-bench --memory\n"
    "Times READINIDATA and WRITEINIDATA through the library's exports on two\n"
    "files of 10,000 keys made in the working directory.\n"
    "  --reads=N    reads a layout (default 2000)\n"
    "  --writes=N   writes a layout (default 200)\n"
    "  --memory     the memory and time of a first read of files up to 32 MiB\n"
    "  --help       this text\n"
    "  --version    the program's version\n";

// A whole number from 1 to 10,000,000; false for anything else.
bool Count(const char *text, int &value) {
    char *end = nullptr;
    errno = 0;
    long n = strtol(text, &end, 10);
    if (errno || end == text || *end || n < 1 || n > 10000000) return false;
    value = int(n);
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    int reads = 2000, writes = 200;
    bool memory = false;
    static const option options[] = {
        {"reads", required_argument, nullptr, 'r'}, {"writes", required_argument, nullptr, 'w'},
        {"memory", no_argument, nullptr, 'm'},      {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},     {nullptr, 0, nullptr, 0}};
    for (int c; (c = getopt_long(argc, argv, "", options, nullptr)) != -1;) {
        switch (c) {
        case 'r':
        case 'w':
            if (!Count(optarg, c == 'r' ? reads : writes)) {
                fprintf(stderr, "ini-bench: bad count '%s'\n%s", optarg, Usage);
                return 2;
            }
            break;
        case 'm': memory = true; break;
        case 'h': fputs(Usage, stdout); return 0;
        case 'V': puts("ini-bench 1.0"); return 0;
        default: fputs(Usage, stderr); return 2;
        }
    }
    if (optind < argc) {
        fprintf(stderr, "ini-bench: unexpected argument '%s'\n%s", argv[optind], Usage);
        return 2;
    }
    // Loaded as a host loads it; the build says where it is.
    HINSTANCE module = LoadLibrary(BENCH_LIBRARY);
    auto libLoad = module ? Export<ZvLibLoadProc>(module, "ZVLIBLOAD") : nullptr;
    auto libReset = module ? Export<ZvLibResetProc>(module, "ZVLIBRESET") : nullptr;
    libFunc = module ? Export<ZvLibFuncProc>(module, "ZVLIBFUNC") : nullptr;
    if (!libLoad || !libReset || !libFunc) {
        fprintf(stderr, "ini-bench: cannot load %s\n", BENCH_LIBRARY);
        return 1;
    }
    libLoad(0, 0);
    libReset(1, Service);
    int status = 0;
    if (memory)
        status = Memory();
    else
        for (const Layout &layout : Layouts)
            if (!Bench(layout, reads, writes)) {
                status = 1;
                break;
            }
    // Figures that did not reach their file (a full disk) are a failure.
    if (fflush(stdout) != 0 || ferror(stdout)) {
        fprintf(stderr, "ini-bench: cannot write the figures: %s\n", strerror(errno ? errno : EIO));
        return 1;
    }
    return status;
}
