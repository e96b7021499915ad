/* The table of programs: the pages and their settings that the rows of
   programs.tsv name; the rows themselves are generated from it. */
#include "program_table.h"

#include <stddef.h>

/* The sweep in the context's own units (pixels on the screen, dots on
   paper), fonts sized by the logical resolution. */
static const SweepPageSettings DeviceUnitsSweep = {0, TRUE, "This %d.%d point font is %d pixels high"};
/* The sweep in twips from the bottom edge, fonts sized by the logical resolution. */
static const SweepPageSettings LogicalTwipsSweep = {MM_TWIPS, TRUE, "This %d.%d point font is %d twips high"};
/* The same, fonts sized by the device's physical resolution. */
static const SweepPageSettings PhysicalTwipsSweep = {MM_TWIPS, FALSE,
                                                     "This %d.%d point font is %d twips high"};

static void SweepPage(const ProgramEntry *program, HDC dc, int areaHeight) {
    PaintSweepPage(dc, areaHeight, program->sweep);
}

static void GridPage(const ProgramEntry *, HDC dc, int areaHeight) { PaintGridPage(dc, areaHeight); }

static void WidthPage(const ProgramEntry *, HDC dc, int) { PaintWidthPage(dc); }

static void WorldScalePage(const ProgramEntry *, HDC dc, int) { PaintTransformPage(dc); }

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
