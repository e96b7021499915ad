/* The table of programs: the pages and their settings that the rows of
   programs.tsv name; the rows themselves are generated from it. */
#include "program_table.h"

#include <stddef.h>

static void SweepPage(const ProgramEntry *program, HDC dc, int areaHeight) {
    PaintSweepPage(dc, areaHeight, program->sweep);
}

static void GridPage(const ProgramEntry *, HDC dc, int areaHeight) { PaintGridPage(dc, areaHeight); }

static void WidthPage(const ProgramEntry *, HDC dc, int) { PaintWidthPage(dc); }

static void WorldScalePage(const ProgramEntry *, HDC dc, int) { PaintWorldScalePage(dc); }

const ProgramEntry ProgramTable[] = {
#include "program_rows.h"
};

const int ProgramCount = sizeof ProgramTable / sizeof ProgramTable[0];

const ProgramEntry *FindProgram(int number) {
    for (int i = 0; i < ProgramCount; ++i)
        if (ProgramTable[i].number == number) return &ProgramTable[i];
    return NULL;
}

void PaintProgramPage(const ProgramEntry *program, HWND, HDC dc, int, int areaHeight) {
    program->page(program, dc, areaHeight);
}
