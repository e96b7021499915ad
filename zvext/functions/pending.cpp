// Functions that this build does not provide yet. Each keeps the handler
// convention's argument-count test, so a call with too few arguments still
// answers ERR_TOO_FEW_ARGS; otherwise it answers ERR_NOT_BUILT. Neither
// path makes a service request, so a host never sees a made-up result.
#include "functions.h"

// required: the number of arguments the function needs (0: none tested).
static uint16_t NotBuilt(CallBlock *call, unsigned required) {
    if (required > 0 && call->itemCount <= required) return ERR_TOO_FEW_ARGS;
    return ERR_NOT_BUILT;
}

uint16_t SetWindowTextHandler(CallBlock *call, char *) { return NotBuilt(call, 2); }
uint16_t IsRunningHandler(CallBlock *call, char *) { return NotBuilt(call, 1); }
uint16_t IsKeyDownHandler(CallBlock *call, char *) { return NotBuilt(call, 1); }
uint16_t IsKeyShiftedHandler(CallBlock *call, char *) { return NotBuilt(call, 1); }
uint16_t ShowWindowHandler(CallBlock *call, char *) { return NotBuilt(call, 2); }
uint16_t FileOpenBoxHandler(CallBlock *call, char *) { return NotBuilt(call, 0); }
uint16_t FileSaveBoxHandler(CallBlock *call, char *) { return NotBuilt(call, 0); }
