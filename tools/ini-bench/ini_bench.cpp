// ini-bench: how long READINIDATA and WRITEINIDATA take on an INI file of
// 10,000 keys (100 sections of 100), called through ZVLIBFUNC as a host
// would. The read looks up a key in the last section; each write changes
// the value of a key in the middle, so the whole file is replaced every
// time.
//
//   ini-bench [--dir FOLDER] [--reads N] [--writes N]
#include "zvext.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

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
    return ZVLIBFUNC(0, &block, index, Service, 0);
}

struct Figures {
    double median, mean;
};

template <class F>
Figures Time(int n, F f) {
    std::vector<double> us;
    for (int i = 0; i < n; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        f(i);
        us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    double sum = 0;
    for (double u : us) sum += u;
    std::sort(us.begin(), us.end());
    return {us[us.size() / 2], sum / n};
}

}  // namespace

int main(int argc, char **argv) {
    std::string dir;
    int reads = 2000, writes = 300;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!strcmp(argv[i], "--dir"))
            dir = argv[i + 1];
        else if (!strcmp(argv[i], "--reads"))
            reads = atoi(argv[i + 1]);
        else if (!strcmp(argv[i], "--writes"))
            writes = atoi(argv[i + 1]);
    }
    bool own = dir.empty();
    if (own) {
        char tmpl[] = "/tmp/inibenchXXXXXX";
        if (!mkdtemp(tmpl)) return 1;
        dir = tmpl;
    }
    setenv("ZVEXT_DRIVES", ("C=" + dir).c_str(), 1);
    setenv("ZVEXT_WINDIR", dir.c_str(), 1);
    if (chdir(dir.c_str()) != 0) return 1;
    {
        std::ofstream ini(dir + "/bench.ini", std::ios::binary);
        for (int s = 0; s < 100; ++s) {
            ini << "[Section" << s << "]\r\n";
            for (int k = 0; k < 100; ++k)
                ini << "Key" << (s * 100 + k) << "=Value number " << (s * 100 + k) << "\r\n";
            ini << "\r\n";
        }
    }
    ZVLIBLOAD(0, 0);
    ZVLIBRESET(1, Service);
    const uint16_t READINIDATA = 9, WRITEINIDATA = 10;

    Figures r = Time(reads, [](int) { Call(READINIDATA, {"section99", "KEY9950", "none", "bench.ini"}); });
    if (!resultText || strcmp(resultText, "Value number 9950") != 0) {
        fprintf(stderr, "ini-bench: read gave \"%s\"\n", resultText ? resultText : "(null)");
        return 1;
    }
    Figures w = Time(writes, [](int i) {
        std::string value = "changed " + std::to_string(i);
        Call(WRITEINIDATA, {"Section50", "Key5050", value.c_str(), "bench.ini"});
    });
    if (resultInt != 1) {
        fprintf(stderr, "ini-bench: write failed\n");
        return 1;
    }
    printf("file: %s/bench.ini, %ju bytes, 10000 keys in 100 sections\n", dir.c_str(),
           (uintmax_t)std::filesystem::file_size(dir + "/bench.ini"));
    printf("READINIDATA  one key:  median %8.1f us, mean %8.1f us (%d calls)\n", r.median, r.mean, reads);
    printf("WRITEINIDATA one key:  median %8.1f us, mean %8.1f us (%d calls)\n", w.median, w.mean, writes);
    if (own) std::filesystem::remove_all(dir);
    return 0;
}
