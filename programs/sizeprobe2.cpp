// Sizeprobe2: its identity and its page.
#include "program_pages.h"
#include "shell.h"

const char ProgramClassName[] = "Sizeprobe2";
const char ProgramWindowTitle[] = "Sizeprobe2:  KERNIX Test Program # 2";

// PrintTestPage calls this fixed name, so an executable can link only one program's definition of
// it.
void PaintTestPage(HWND window, HDC dc, int areaWidth, int areaHeight) {
    PaintSizeprobe2Page(window, dc, areaWidth, areaHeight);
}
