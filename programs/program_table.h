/* The table of programs: what each of the six programs is. The build reads
   the rows of program_table.cpp to make one executable a row. */
#ifndef PROGRAMS_PROGRAM_TABLE_H
#define PROGRAMS_PROGRAM_TABLE_H

#include <windows.h>

#include "grid.h"
#include "sweep.h"
#include "width.h"
#include "world_scale.h"

typedef struct ProgramEntry ProgramEntry;

/* Draws the program's page on a context whose drawable area is
   areaWidth x areaHeight device units. */
typedef void (*ProgramPageProc)(const ProgramEntry *program, HWND window, HDC dc, int areaWidth,
                                int areaHeight);

struct ProgramEntry {
    int number;              /* 1 for Sizeprobe1 ... */
    const char *className;   /* the window class, message-box caption and print job's name */
    const char *windowTitle; /* the main window's title */
    ProgramPageProc page;
    const SweepPageSettings *sweep; /* the sweep pages' settings; NULL for other pages */
};

extern const ProgramEntry ProgramTable[];
extern const int ProgramCount;

/* The row of program `number`, or NULL when there is none. */
const ProgramEntry *FindProgram(int number);

void PaintProgramPage(const ProgramEntry *program, HWND window, HDC dc, int areaWidth, int areaHeight);

#endif
