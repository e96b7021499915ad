/* What each program is: its number, window class, title, page and the
   page's settings. programs/CMakeLists.txt reads the rows of ProgramTable
   (each begins {number, "class", "title",) and makes one executable a row. */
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

static void SweepPage(const ProgramEntry *program, HWND, HDC dc, int, int areaHeight) {
    PaintSweepPage(dc, areaHeight, program->sweep);
}

static void GridPage(const ProgramEntry *, HWND, HDC dc, int, int areaHeight) {
    PaintGridPage(dc, areaHeight);
}

static void WidthPage(const ProgramEntry *, HWND, HDC dc, int, int) { PaintWidthPage(dc); }

static void WorldScalePage(const ProgramEntry *, HWND, HDC dc, int, int) { PaintTransformPage(dc); }

const ProgramEntry ProgramTable[] = {
    {1, "Sizeprobe1", "Sizeprobe1:  KERNIX Test Program # 1", SweepPage, &DeviceUnitsSweep},
    {2, "Sizeprobe2", "Sizeprobe2:  KERNIX Test Program # 2", SweepPage, &LogicalTwipsSweep},
    {3, "Sizeprobe3", "Sizeprobe3:  KERNIX Test Program # 3", SweepPage, &PhysicalTwipsSweep},
    {4, "Sizeprobe4", "Sizeprobe4:  KERNIX Test Program # 4", GridPage, NULL},
    {5, "Sizeprobe5", "Sizeprobe5:  KERNIX Test Program # 5", WidthPage, NULL},
    {6, "Sizeprobe6", "Sizeprobe6:  KERNIX Test Program # 6", WorldScalePage, NULL},
};

const int ProgramCount = sizeof ProgramTable / sizeof ProgramTable[0];

const ProgramEntry *FindProgram(int number) {
    for (int i = 0; i < ProgramCount; ++i)
        if (ProgramTable[i].number == number) return &ProgramTable[i];
    return NULL;
}

void PaintProgramPage(const ProgramEntry *program, HWND window, HDC dc, int areaWidth, int areaHeight) {
    program->page(program, window, dc, areaWidth, areaHeight);
}
