// Sizeprobe1: its identity and its page.
#include "program_pages.h"
#include "shell.h"

// The extern declaration in shell.h gives this const array external linkage; without it other
// files could not link to it.
const char ProgramClassName[] = "Sizeprobe1";
const char ProgramWindowTitle[] = "Sizeprobe1:  KERNIX Test Program # 1";

void PaintTestPage(HWND window, HDC dc, int areaWidth, int areaHeight) {
    PaintSizeprobe1Page(window, dc, areaWidth, areaHeight);
}
