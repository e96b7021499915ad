// Calls into the library under Windows 3.1. Every task that loads the
// library shares its one data segment and private stack; the runtime's
// entry glue refuses a call from a second task while another task's call is
// open (the module's REFUSAL answer) and lets calls of the same task nest,
// so everything that reaches here may run. No exception exists here.
#include <windows.h>

#include "win16/entry.h"

namespace {
uint16_t openCalls = 0;
}  // namespace

uint16_t ZvRunEntry(ZvEntryBody body, void *context, uint16_t, uint16_t) {
    ++openCalls;
    uint16_t answer = body(context);
    --openCalls;
    return answer;
}

uint16_t ZvEntryDepth(void) { return openCalls; }
