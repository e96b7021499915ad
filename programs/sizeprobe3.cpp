// Sizeprobe3: its identity and its page.
#include "program_pages.h"
#include "shell.h"

// PrintTestPage builds the print job's name from this, giving "Sizeprobe3: Printing", well within
// its 80-byte buffer.
const char ProgramClassName[] = "Sizeprobe3";
const char ProgramWindowTitle[] = "Sizeprobe3:  KERNIX Test Program # 3";

void PaintTestPage(HWND window, HDC dc, int areaWidth, int areaHeight) {
    PaintSizeprobe3Page(window, dc, areaWidth, areaHeight);
}
