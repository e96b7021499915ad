// The library's state and the access routines every handler uses.
#include "frame.h"
#include "resource.h"

HINSTANCE libraryInstance;
uint16_t errorBase;
HostServiceProc hostService;
uint16_t hostWindow;
char ResultBuffer[ZV_BUFFER_SIZE];
char PathInputBuffer[ZV_BUFFER_SIZE];
char FilterBuffer[ZV_BUFFER_SIZE];
const char ModuleName[] = "ZVEXT";
const char ModuleDescription[] = ZVEXT_DESCRIPTION;

static void *ArgSlot(char *argTop, int k) { return argTop - ZV_SLOT_SIZE * k; }

int16_t GetIntArg(char *argTop, int k) {
    return static_cast<int16_t>(hostService(HSVC_GET_INT_ARG, ArgSlot(argTop, k), nullptr, 0, 0, 0));
}

char *GetStringArg(char *argTop, int k) {
    return reinterpret_cast<char *>(hostService(HSVC_GET_STRING_ARG, ArgSlot(argTop, k), nullptr, 0, 0, 0));
}

uint16_t SetResult(CallBlock *call, uint16_t type, intptr_t value) {
    return static_cast<uint16_t>(hostService(HSVC_SET_RESULT, call, nullptr, type, 0, value));
}
