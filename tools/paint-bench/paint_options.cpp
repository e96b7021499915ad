// paint-bench's command line, read the same way in both builds (on Linux
// before the display is opened, so that --help, --version and a usage error
// need none).
#include "paint_options.h"

#include <getopt.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "program_table.h"

static const char UsageText[] =
    "usage: paint-bench [OPTION]... [PAINTS]\n"
    "Times each paint of each program's page, into a memory bitmap and a window.\n"
    "\n"
    "  -n, --paints=N     paints a page and target (1 to 100000; default 500);\n"
    "                     a lone PAINTS argument says the same\n"
    "  -t, --target=T     memory, window or all (default all)\n"
    "  -p, --page=K       only program K's page (default every page)\n"
    "  -h, --help         this text\n"
    "  -V, --version      the program's version\n"
    "\n"
    "Output: tab-separated records, \"info KEY VALUE\" and\n"
    "\"times FIGURE WHAT COUNT T1 T2 ...\" (microseconds a paint).\n";

enum { MaxArguments = 64 };

int Paints = 500;
int Targets = TargetMemory | TargetWindow;
int OnlyPage = 0;

static char ArgumentText[1024];
static char *Arguments[MaxArguments];

// The command line as argv: words between spaces, the program's name first.
// A line too long for the buffers is refused.
static int SplitCommandLine(const char *line) {
    int count = 0;
    Arguments[count++] = (char *)"paint-bench";
    if (strlen(line) >= sizeof ArgumentText) return -1;
    strcpy(ArgumentText, line);
    for (char *p = ArgumentText; *p;) {
        while (*p == ' ' || *p == '\t') *p++ = '\0';
        if (!*p) break;
        if (count == MaxArguments - 1) return -1;
        Arguments[count++] = p;
        while (*p && *p != ' ' && *p != '\t') ++p;
    }
    Arguments[count] = NULL;
    return count;
}

static int Usage(const char *complaint, const char *what = NULL) {
    if (complaint) fprintf(stderr, "paint-bench: %s%s%s\n", complaint, what ? ": " : "", what ? what : "");
    fputs(UsageText, stderr);
    return 2;
}

// A whole number from low to high, all of the text; false otherwise.
static bool ParseCount(const char *text, int low, int high, int *value) {
    char *end;
    long n = strtol(text, &end, 10);
    if (end == text || *end || n < low || n > high) return false;
    *value = (int)n;
    return true;
}

int ParseOptions(const char *commandLine) {
    static const struct option longOptions[] = {
        {"paints", required_argument, NULL, 'n'}, {"target", required_argument, NULL, 't'},
        {"page", required_argument, NULL, 'p'},   {"help", no_argument, NULL, 'h'},
        {"version", no_argument, NULL, 'V'},      {NULL, 0, NULL, 0}};
    int argc = SplitCommandLine(commandLine ? commandLine : "");
    if (argc < 0) return Usage("command line too long");
    opterr = 0;
    int c;
    while ((c = getopt_long(argc, Arguments, ":n:t:p:hV", longOptions, NULL)) != -1) {
        switch (c) {
        case 'n':
            if (!ParseCount(optarg, 1, MaxPaints, &Paints))
                return Usage("--paints wants a count from 1 to 100000");
            break;
        case 't':
            if (strcmp(optarg, "memory") == 0)
                Targets = TargetMemory;
            else if (strcmp(optarg, "window") == 0)
                Targets = TargetWindow;
            else if (strcmp(optarg, "all") == 0)
                Targets = TargetMemory | TargetWindow;
            else
                return Usage("--target wants memory, window or all");
            break;
        case 'p':
            if (!ParseCount(optarg, 1, 1000, &OnlyPage) || FindProgram(OnlyPage) == NULL)
                return Usage("--page wants the number of a program");
            break;
        case 'h': fputs(UsageText, stdout); return -1;
        case 'V': printf("paint-bench 1.1\n"); return -1;
        case ':': return Usage("an option wants a value", Arguments[optind - 1]);
        default: return Usage("unknown option", Arguments[optind - 1]);
        }
    }
    if (optind < argc - 1) return Usage("one PAINTS argument at most");
    if (optind == argc - 1 && !ParseCount(Arguments[optind], 1, MaxPaints, &Paints))
        return Usage("PAINTS wants a count from 1 to 100000");
    return 0;
}
