// paint-bench: the time of each paint of each program's page, as ordinary
// Windows code built in both builds so that the two can be compared on one
// machine. Two targets:
//
//   memory  a 1280 x 1024 memory context compatible with the screen, the
//           whole bitmap filled white before each paint as a window's
//           background erase does, from a fresh context state each time;
//   window  the page in a window of 1200 x 950 client pixels, repainted by
//           InvalidateRect + UpdateWindow (the erase with the class brush,
//           then the page); a second figure adds draining the message queue
//           after each paint, which shows the painted window (Linux: GTK's
//           expose of the backing store; Windows: the queue's own work).
//
// Prints the records of tools/bench-report/bench_report.h: "info" lines,
// then per page and target one "times" line of per-paint microseconds.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>

#include "bench_report.h"
#include "paint_options.h"
#include "program_table.h"

static const int BitmapWidth = 1280, BitmapHeight = 1024;
static const int ClientWidth = 1200, ClientHeight = 950;

static double Times[MaxPaints];

static double Now() {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

static void PaintMemory(HDC dc, const ProgramEntry *program) {
    int saved = SaveDC(dc);
    PatBlt(dc, 0, 0, BitmapWidth, BitmapHeight, WHITENESS);
    PaintProgramPage(program, NULL, dc, BitmapWidth, BitmapHeight);
    RestoreDC(dc, saved);
}

static void BenchMemory(HDC screen) {
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, BitmapWidth, BitmapHeight);
    if (dc == NULL || bitmap == NULL) {
        fprintf(stderr, "paint-bench: no memory context\n");
        exit(1);
    }
    HGDIOBJ old = SelectObject(dc, bitmap);
    BenchInfo("memory bitmap", "%dx%d", BitmapWidth, BitmapHeight);
    for (int i = 0; i < ProgramCount; ++i) {
        const ProgramEntry *program = &ProgramTable[i];
        if (OnlyPage && program->number != OnlyPage) continue;
        for (int k = 0; k < 5; ++k) PaintMemory(dc, program);  // fonts realised, caches warm
        for (int k = 0; k < Paints; ++k) {
            double start = Now();
            PaintMemory(dc, program);
            Times[k] = Now() - start;
        }
        char what[32];
        snprintf(what, sizeof what, "page %d", program->number);
        BenchTimes("paint memory", what, Times, Paints);
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

static const ProgramEntry *WindowPage = NULL;
static int AreaWidth = 0, AreaHeight = 0, WindowPaints = 0;

static LRESULT CALLBACK BenchProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        AreaWidth = LOWORD(lParam);
        AreaHeight = HIWORD(lParam);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        if (dc && WindowPage) PaintProgramPage(WindowPage, window, dc, AreaWidth, AreaHeight);
        EndPaint(window, &paint);
        ++WindowPaints;
        return 0;
    }
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

static void DrainQueue() {
    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// The queue drained until the window has painted once at its size, or a few
// seconds have passed.
static void Settle(HWND window) {
    int before = WindowPaints;
    std::chrono::steady_clock::time_point until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
        DrainQueue();
        UpdateWindow(window);
        if (WindowPaints > before && AreaWidth > 0) break;
    }
}

static void Repaint(HWND window) {
    InvalidateRect(window, NULL, TRUE);
    UpdateWindow(window);
}

static void BenchWindow(HINSTANCE instance) {
    WNDCLASSA cls;
    memset(&cls, 0, sizeof cls);
    cls.style = CS_HREDRAW | CS_VREDRAW;
    cls.lpfnWndProc = BenchProcedure;
    cls.hInstance = instance;
    cls.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    cls.lpszClassName = "PaintBench";
    if (!RegisterClassA(&cls)) {
        fprintf(stderr, "paint-bench: cannot register the window class\n");
        exit(1);
    }
    HWND window = CreateWindowExA(0, "PaintBench", "paint-bench", WS_OVERLAPPEDWINDOW, 0, 0, ClientWidth,
                                  ClientHeight, NULL, NULL, instance, NULL);
    if (window == NULL) {
        fprintf(stderr, "paint-bench: cannot create the window\n");
        exit(1);
    }
    ShowWindow(window, SW_SHOW);
    Settle(window);
    // The frame's size added, so that the client area is the one asked for.
    RECT client;
    GetClientRect(window, &client);
    if (client.right != ClientWidth || client.bottom != ClientHeight) {
        MoveWindow(window, 0, 0, 2 * ClientWidth - client.right, 2 * ClientHeight - client.bottom, TRUE);
        Settle(window);
        GetClientRect(window, &client);
    }
    BenchInfo("window client", "%ldx%ld", (long)client.right, (long)client.bottom);
    for (int i = 0; i < ProgramCount; ++i) {
        const ProgramEntry *program = &ProgramTable[i];
        if (OnlyPage && program->number != OnlyPage) continue;
        WindowPage = program;
        char what[32];
        snprintf(what, sizeof what, "page %d", program->number);
        for (int k = 0; k < 5; ++k) {
            Repaint(window);
            DrainQueue();
        }
        for (int k = 0; k < Paints; ++k) {
            double start = Now();
            Repaint(window);
            Times[k] = Now() - start;
        }
        DrainQueue();
        BenchTimes("paint window", what, Times, Paints);
        for (int k = 0; k < Paints; ++k) {
            double start = Now();
            Repaint(window);
            DrainQueue();
            Times[k] = Now() - start;
        }
        BenchTimes("paint window shown", what, Times, Paints);
    }
    WindowPage = NULL;
    DestroyWindow(window);
    DrainQueue();
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    int status = ParseOptions(commandLine);
    if (status != 0) return status < 0 ? 0 : status;
    HDC screen = GetDC(NULL);
    if (screen == NULL) {
        fprintf(stderr, "paint-bench: no screen context\n");
        return 1;
    }
    BenchInfo("screen dpi", "%d", GetDeviceCaps(screen, LOGPIXELSY));
    if (Targets & TargetMemory) BenchMemory(screen);
    if (Targets & TargetWindow) BenchWindow(instance);
    ReleaseDC(NULL, screen);
    return 0;
}
