// paint-bench's options: what to paint, how often, on which targets.
#pragma once

enum { TargetMemory = 1, TargetWindow = 2 };
enum { MaxPaints = 100000 };

extern int Paints;    // paints a page and target
extern int Targets;   // TargetMemory, TargetWindow or both
extern int OnlyPage;  // one program's page, or 0 for every page

// Reads the command line (the words after the program's name): 0 to go on,
// -1 when --help or --version answered on standard output, else the exit
// status of a usage error, whose reason and the usage went to standard error.
int ParseOptions(const char *commandLine);
