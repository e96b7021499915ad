/* The interfaces between the shell, the pages and the programs. */
#pragma once

#include <windows.h>

/* Identity of the program, generated for each executable from its row of
   programs/programs.tsv (sp_shell_identity in shell/CMakeLists.txt): the
   class name (also the message-box caption and the start of the print
   job's name) and the main window's title. */
extern const char ProgramClassName[];
extern const char ProgramWindowTitle[];

/* Draws the program's page (its row's page) on a device context whose drawable area is
   areaWidth x areaHeight device units. Called on every paint and once per
   print job. */
void PaintTestPage(HWND window, HDC dc, int areaWidth, int areaHeight);

/* Prints the page once on the default printer; nonzero when it was printed. */
BOOL PrintTestPage(HWND window);
