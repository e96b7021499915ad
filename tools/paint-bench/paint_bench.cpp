// paint-bench: paints per second of each program's page, as ordinary Windows
// code built in both builds so that the two can be compared on one machine.
// Each page is painted N times into a 1280 x 1024 memory context compatible
// with the screen, the whole bitmap filled white before each paint as a
// window's background erase does, from a fresh context state each time.
//
//   paint-bench [N]       (default 500)
// prints "screen dpi D" and then a line a page:
//   page<TAB>number<TAB>paints_per_second<TAB>N
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <chrono>

#include "program_table.h"

static const int BenchWidth = 1280, BenchHeight = 1024;

static void PaintOnce(HDC dc, const ProgramEntry *program) {
    int saved = SaveDC(dc);
    PatBlt(dc, 0, 0, BenchWidth, BenchHeight, WHITENESS);
    PaintProgramPage(program, NULL, dc, BenchWidth, BenchHeight);
    RestoreDC(dc, saved);
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    int paints = commandLine && atoi(commandLine) > 0 ? atoi(commandLine) : 500;
    HDC screen = GetDC(NULL);
    if (screen == NULL) {
        fprintf(stderr, "paint-bench: no screen context\n");
        return 1;
    }
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, BenchWidth, BenchHeight);
    if (dc == NULL || bitmap == NULL) {
        fprintf(stderr, "paint-bench: no memory context\n");
        return 1;
    }
    HGDIOBJ old = SelectObject(dc, bitmap);
    printf("screen dpi %d\n", GetDeviceCaps(screen, LOGPIXELSY));
    for (int i = 0; i < ProgramCount; ++i) {
        const ProgramEntry *program = &ProgramTable[i];
        for (int k = 0; k < 5; ++k) PaintOnce(dc, program);  // fonts realised, caches warm
        std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        for (int k = 0; k < paints; ++k) PaintOnce(dc, program);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        printf("page\t%d\t%.0f\t%d\n", program->number, paints / seconds, paints);
        fflush(stdout);
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(NULL, screen);
    return 0;
}
