// ini-bench: how long READINIDATA and WRITEINIDATA take through the
// library's exports, as a host calls them, on two files of 10,000 keys each:
// 100 sections of 100 keys, and one section of 10,000 keys. Ordinary Windows
// code built in both builds (libzvext.so, ZVEXT.DLL), so that the two can be
// compared on one machine. The files are made in the working directory.
// The read asks for a key near the end of the file; each write changes the
// value of a key in the middle, so the whole file is replaced every time.
//
//   ini-bench [--reads N] [--writes N]
// prints a line a figure:
//   ini<TAB>read|write<TAB>100x100|1x10000<TAB>calls_per_second<TAB>median_us
#include "zvext.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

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
    double median, perSecond;
};

template <class F>
Figures Time(int n, F f) {
    std::vector<double> us;
    double total = 0;
    for (int i = 0; i < n; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        f(i);
        double u = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        us.push_back(u);
        total += u;
    }
    std::sort(us.begin(), us.end());
    return {us[us.size() / 2], n / (total / 1e6)};
}

struct Layout {
    const char *name;  // as printed
    const char *file;  // in the working directory
    int sections, keysPerSection;
};

const Layout Layouts[] = {{"100x100", "bench100x100.ini", 100, 100},
                          {"1x10000", "bench1x10000.ini", 1, 10000}};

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
    return fclose(out) == 0;
}

const uint16_t READINIDATA = 9, WRITEINIDATA = 10;

bool Bench(const Layout &layout, int reads, int writes) {
    if (!MakeFile(layout)) {
        fprintf(stderr, "ini-bench: cannot write %s\n", layout.file);
        return false;
    }
    // A relative path: the file in the working directory, not the Windows one.
    std::string path = std::string(".\\") + layout.file;
    int last = layout.sections * layout.keysPerSection - 50;
    std::string section = "section" + std::to_string(last / layout.keysPerSection);
    std::string key = "KEY" + std::to_string(last), expected = "Value number " + std::to_string(last);
    Figures r = Time(reads, [&](int) {
        Call(READINIDATA, {section.c_str(), key.c_str(), "none", path.c_str()});
    });
    if (!resultText || expected != resultText) {
        fprintf(stderr, "ini-bench: %s read gave \"%s\"\n", layout.name, resultText ? resultText : "(null)");
        return false;
    }
    int middle = layout.sections * layout.keysPerSection / 2;
    std::string writeSection = "Section" + std::to_string(middle / layout.keysPerSection);
    std::string writeKey = "Key" + std::to_string(middle);
    resultInt = 0;
    Figures w = Time(writes, [&](int i) {
        std::string value = "changed " + std::to_string(i);
        Call(WRITEINIDATA, {writeSection.c_str(), writeKey.c_str(), value.c_str(), path.c_str()});
    });
    if (resultInt != 1) {
        fprintf(stderr, "ini-bench: %s write failed\n", layout.name);
        return false;
    }
    printf("ini\tread\t%s\t%.0f\t%.1f\n", layout.name, r.perSecond, r.median);
    printf("ini\twrite\t%s\t%.0f\t%.1f\n", layout.name, w.perSecond, w.median);
    fflush(stdout);
    remove(layout.file);
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    int reads = 2000, writes = 200;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!strcmp(argv[i], "--reads"))
            reads = atoi(argv[i + 1]);
        else if (!strcmp(argv[i], "--writes"))
            writes = atoi(argv[i + 1]);
    }
    if (reads < 1 || writes < 1) return 2;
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
    for (const Layout &layout : Layouts)
        if (!Bench(layout, reads, writes)) return 1;
    return 0;
}
