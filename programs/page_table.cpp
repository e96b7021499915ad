/*
 * Maps a program number to its class name and paint function by searching a constant table in
 * order; an unlisted number gives NULL.
 */
#include "program_pages.h"

#include <stddef.h>

const ProgramPage ProgramPageTable[] = {
    {1, "Sizeprobe1", PaintSizeprobe1Page},
    {2, "Sizeprobe2", PaintSizeprobe2Page},
    {3, "Sizeprobe3", PaintSizeprobe3Page},
};

const int ProgramPageCount = sizeof ProgramPageTable / sizeof ProgramPageTable[0];

const ProgramPage *FindProgramPage(int number) {
    for (int i = 0; i < ProgramPageCount; ++i)
        if (ProgramPageTable[i].number == number) return &ProgramPageTable[i];
    return NULL;
}
