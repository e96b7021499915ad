// Paints per second of each program's page into a 1280 x 1024 memory context.
#include <benchmark/benchmark.h>

#include <windows.h>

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

}  // namespace

BENCHMARK_MAIN();
