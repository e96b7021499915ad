// Calls into the library in the Linux and Win32 builds: every process has
// the library to itself, so nothing is refused, and no exception of the
// platform's leaves the call.
#include "win16/entry.h"

namespace {
uint16_t openCalls = 0;
}

uint16_t ZvRunEntry(ZvEntryBody body, void *context, uint16_t, uint16_t failed) {
    ++openCalls;
    uint16_t answer;
    try {
        answer = body(context);
    } catch (...) {
        answer = failed;
    }
    --openCalls;
    return answer;
}

uint16_t ZvEntryDepth(void) { return openCalls; }
