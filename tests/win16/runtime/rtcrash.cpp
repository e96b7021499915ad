// RTCRASH, a program that faults at once (an invalid instruction in its
// 16-bit code), for the check that a crash fails the test with its
// registers shown, and does not wait in a debugger.
#include "runtime.h"

extern "C" uint16_t Win16WinMain(uint16_t, uint16_t, FarPointer, uint16_t) { __builtin_trap(); }
