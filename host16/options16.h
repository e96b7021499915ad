// ZVHOST16's command line: zvhost's options, words split at blanks, a word
// in double quotes kept whole. A Windows 3.1 command line holds at most 127
// bytes, so the script comes from a file, never from -e.
#pragma once

#include <stdint.h>

#include "script16.h"

constexpr uint16_t kMaxPath = 128;
constexpr uint8_t kMaxRefusals = 8;
constexpr uint16_t kMaxErrstrSize = 1024;

struct Refusal {
    char name[kMaxName];
    uint16_t error;
};

struct Options {
    char library[kMaxPath];
    int16_t hostVersion;
    uint16_t errorBase, tag, window;
    char ownWindow[kMaxPath];  // a title: open a window of the host's own
    Refusal refusals[kMaxRefusals];
    uint8_t refusalCount;
    bool traceRegistrations, helpListing, errstr, version, shortEntry, nested, help;
    uint16_t errstrNumber, errstrSize;
    char script[kMaxPath];
    char answers[kMaxPath];  // the answers file
};

// Reads the command line into opt (defaults first); false with the reason
// in error when it is none. opt.answers is set as far as it was read.
bool ParseOptions(const char *commandLine, Options &opt, const char *&error);

// The usage, one line at a time, for --help.
extern const char *const kUsage[];
