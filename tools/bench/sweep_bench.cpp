// Paints per second of each program's page into a 1280 x 1024 memory context.
#include <benchmark/benchmark.h>
#include <getopt.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "device.h"
#include "program_table.h"

namespace {

void PaintPage(benchmark::State &state) {
    const ProgramEntry *program = FindProgram(static_cast<int>(state.range(0)));
    const int width = 1280, height = 1024;
    HDC reference = win32::CreateDeviceContext(
        win32::DeviceInfo{win32::DeviceKind::Display, width, height, 96, 96, 339, 271});
    HDC dc = CreateCompatibleDC(reference);
    HBITMAP bitmap = CreateCompatibleBitmap(reference, width, height);
    SelectObject(dc, bitmap);
    for (auto _ : state) {
        // A fresh context state for each paint, as a window's paint gets.
        int saved = SaveDC(dc);
        PatBlt(dc, 0, 0, width, height, WHITENESS);
        PaintProgramPage(program, NULL, dc, width, height);
        RestoreDC(dc, saved);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(program->className);
    DeleteDC(dc);
    DeleteObject(bitmap);
    DeleteDC(reference);
}

// One run a program of the table.
void EveryProgram(benchmark::internal::Benchmark *b) {
    for (int i = 0; i < ProgramCount; ++i) b->Arg(ProgramTable[i].number);
}

BENCHMARK(PaintPage)->Apply(EveryProgram)->Unit(benchmark::kMillisecond);

const char kUsage[] =
    "Usage: sweep-bench [OPTION]...\n"
    "Paints each program's page into a 1280x1024 memory context of the screen, as\n"
    "often as the benchmark library finds steady, and reports paints per second\n"
    "(items_per_second) a page.\n"
    "\n"
    "  --filter=REGEX      only the runs whose name matches (PaintPage/N is page N)\n"
    "  --repetitions=N     repeat each run N times and add mean, median, deviation\n"
    "  --min-time=SECONDS  run each page at least this long (default: the library's)\n"
    "  --format=FORMAT     console (default), json or csv\n"
    "  --out=FILE          also write the results to FILE, in json\n"
    "  --help              print this text and exit\n"
    "  --version           print the version and exit\n";

[[noreturn]] void UsageError(const char *message, const char *value) {
    std::fprintf(stderr, "sweep-bench: %s%s%s\n%s", message, value ? ": " : "", value ? value : "", kUsage);
    std::exit(2);
}

bool IsWholeNumber(const char *text) {
    if (!*text) return false;
    for (const char *p = text; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    return std::strlen(text) <= 6 && std::atoi(text) > 0;
}

bool IsSeconds(const char *text) {
    char *end = nullptr;
    double seconds = std::strtod(text, &end);
    return end != text && *end == '\0' && seconds > 0 && seconds < 1e6;
}

}  // namespace

int main(int argc, char **argv) {
    enum { kFilter = 1, kRepetitions, kMinTime, kFormat, kOut, kHelp, kVersion };
    static const option options[] = {{"filter", required_argument, nullptr, kFilter},
                                     {"repetitions", required_argument, nullptr, kRepetitions},
                                     {"min-time", required_argument, nullptr, kMinTime},
                                     {"format", required_argument, nullptr, kFormat},
                                     {"out", required_argument, nullptr, kOut},
                                     {"help", no_argument, nullptr, kHelp},
                                     {"version", no_argument, nullptr, kVersion},
                                     {nullptr, 0, nullptr, 0}};
    // The benchmark library's own flags, made from ours.
    std::vector<std::string> flags{argc > 0 ? argv[0] : "sweep-bench"};
    opterr = 0;
    int c;
    while ((c = getopt_long(argc, argv, ":", options, nullptr)) != -1) {
        switch (c) {
        case kFilter: flags.push_back(std::string("--benchmark_filter=") + optarg); break;
        case kRepetitions:
            if (!IsWholeNumber(optarg)) UsageError("--repetitions wants a whole number above 0", optarg);
            flags.push_back(std::string("--benchmark_repetitions=") + optarg);
            break;
        case kMinTime:
            if (!IsSeconds(optarg)) UsageError("--min-time wants a number of seconds above 0", optarg);
            flags.push_back(std::string("--benchmark_min_time=") + optarg);
            break;
        case kFormat:
            if (std::strcmp(optarg, "console") != 0 && std::strcmp(optarg, "json") != 0 &&
                std::strcmp(optarg, "csv") != 0)
                UsageError("--format is console, json or csv", optarg);
            flags.push_back(std::string("--benchmark_format=") + optarg);
            break;
        case kOut:
            flags.push_back(std::string("--benchmark_out=") + optarg);
            flags.push_back("--benchmark_out_format=json");
            break;
        case kHelp: std::fputs(kUsage, stdout); return 0;
        case kVersion: std::printf("sweep-bench %s\n", SP_VERSION); return 0;
        case ':': UsageError("an option needs a value", argv[optind - 1]);
        default: UsageError("unknown option", argv[optind - 1]);
        }
    }
    if (optind < argc) UsageError("no arguments are taken", argv[optind]);

    std::vector<char *> benchmarkArgv;
    for (std::string &flag : flags) benchmarkArgv.push_back(&flag[0]);
    int benchmarkArgc = static_cast<int>(benchmarkArgv.size());
    benchmark::Initialize(&benchmarkArgc, benchmarkArgv.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
