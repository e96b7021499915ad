// ZVHOST16's script runner: what the library registered, the script's
// variables, and one statement at a time through the library's function
// entry, printing each call's result as zvhost does ("int N", "str TEXT",
// "error 0xNNNN").
#pragma once

#include <stdint.h>

#include "library16.h"
#include "options16.h"

struct RunSettings {
    const Library *library;
    const Options *options;
    FarPointer service;  // the host's HostServiceProc
    uint16_t window;     // passed on each call
};
extern RunSettings runSettings;

// Every registration offered, and whether a refusal ended one.
bool WasOffered(const char *name);
extern bool refusedOne;

// From now on the host calls back into the library at each argument
// request (--nested).
void EnableNestedCalls();

// Runs one line; false, with the reason in the answers, when it is no
// statement or names what is not known.
bool RunLine(const char *line, uint16_t length);
