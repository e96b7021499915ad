// Functions that this build does not provide yet. Each answers ERR_NOT_BUILT
// without any service request, so a host never sees a made-up result.
#include "functions.h"

uint16_t NotBuiltHandler(CallBlock *, char *) { return ERR_NOT_BUILT; }

uint16_t SetWindowTextHandler(CallBlock *call, char *argTop) { return NotBuiltHandler(call, argTop); }
uint16_t IsRunningHandler(CallBlock *call, char *argTop) { return NotBuiltHandler(call, argTop); }
uint16_t IsKeyDownHandler(CallBlock *call, char *argTop) { return NotBuiltHandler(call, argTop); }
uint16_t IsKeyShiftedHandler(CallBlock *call, char *argTop) { return NotBuiltHandler(call, argTop); }
uint16_t ShowWindowHandler(CallBlock *call, char *argTop) { return NotBuiltHandler(call, argTop); }
uint16_t FileOpenBoxHandler(CallBlock *call, char *argTop) { return NotBuiltHandler(call, argTop); }
uint16_t FileSaveBoxHandler(CallBlock *call, char *argTop) { return NotBuiltHandler(call, argTop); }
