/* The table of programs: what each of the six programs is, one row of
   programs.tsv each; the build makes one executable a row. */
#pragma once

#include <windows.h>

#include "grid.h"
#include "sweep.h"
#include "width.h"
#include "world_scale.h"

typedef struct ProgramEntry ProgramEntry;

/* Draws the program's page on a context whose drawable area is
   areaHeight device units high (no page depends on the width). */
typedef void (*ProgramPageProc)(const ProgramEntry *program, HDC dc, int areaHeight);

struct ProgramEntry {
    int number;            /* 1 for Sizeprobe1 ... */
    const char *className; /* the window class, message-box caption and print job's name */
    ProgramPageProc page;
    const SweepPageSettings *sweep; /* the sweep pages' settings; NULL for other pages */
};

extern const ProgramEntry ProgramTable[];
extern const int ProgramCount;

/* The row of program `number`, or NULL when there is none. */
const ProgramEntry *FindProgram(int number);

/* Draws the program's page on a context whose drawable area is
   areaWidth x areaHeight device units (the arguments of PaintTestPage). */
void PaintProgramPage(const ProgramEntry *program, HWND window, HDC dc, int areaWidth, int areaHeight);
