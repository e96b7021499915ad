// Paints per second of each sweep page into a 1280 x 1024 memory context.
#include <benchmark/benchmark.h>

#include <windows.h>

#include "device.h"
#include "program_pages.h"

namespace {

void PaintPage(benchmark::State &state) {
    const ProgramPage *page = FindProgramPage(static_cast<int>(state.range(0)));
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
        page->paint(NULL, dc, width, height);
        RestoreDC(dc, saved);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(page->className);
    DeleteDC(dc);
    DeleteObject(bitmap);
    DeleteDC(reference);
}

BENCHMARK(PaintPage)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
