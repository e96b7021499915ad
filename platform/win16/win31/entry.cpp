// Calls into the library under Windows 3.1. Every task that loads the
// library shares its one data segment and private stack, so the library
// serves one task at a time: while a call of one task is open (waiting in a
// dialog, say) a call from another task is refused, and calls of the same
// task nest.
#include <windows.h>

#include "win16/entry.h"

namespace {
HTASK openTask = 0;
uint16_t openCalls = 0;
}  // namespace

uint16_t ZvRunEntry(ZvEntryBody body, void *context, uint16_t refused, uint16_t) {
    HTASK task = GetCurrentTask();
    if (openCalls > 0 && task != openTask) return refused;
    openTask = task;
    ++openCalls;
    uint16_t answer = body(context);
    --openCalls;
    return answer;
}

uint16_t ZvEntryDepth(void) { return openCalls; }
