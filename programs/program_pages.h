/* Every program's page under a name of its own, and a table of them by
   program number, for tools that draw any program's page. Each program's
   PaintTestPage (sizeprobeN.cpp) forwards to its entry here. */
#ifndef PROGRAMS_PROGRAM_PAGES_H
#define PROGRAMS_PROGRAM_PAGES_H

#include <windows.h>

typedef void (*ProgramPageProc)(HWND window, HDC dc, int areaWidth, int areaHeight);

void PaintSizeprobe1Page(HWND window, HDC dc, int areaWidth, int areaHeight);
void PaintSizeprobe2Page(HWND window, HDC dc, int areaWidth, int areaHeight);
void PaintSizeprobe3Page(HWND window, HDC dc, int areaWidth, int areaHeight);

typedef struct ProgramPage {
    int number;            /* 1 for Sizeprobe1 ... */
    const char *className; /* the program's class name */
    ProgramPageProc paint;
} ProgramPage;

extern const ProgramPage ProgramPageTable[];
extern const int ProgramPageCount;

/* The page of program `number`, or NULL when there is none (yet). */
const ProgramPage *FindProgramPage(int number);

#endif
