/* A call into the library from outside, run through the layer, which keeps
   what each system needs around it. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint16_t (*ZvEntryBody)(void *context);

/* Runs body(context) and answers its answer. Under Windows 3.1 the library
   serves one task at a time: a call from a second task while another
   task's call is still open (waiting in a dialog, say) answers `refused`
   without running body; a nested call of the same task (a callback of the
   host, a dialog calling in) runs. Where a fault of the platform can leave
   the call (a C++ exception on Linux and Win32), the call answers `failed`
   instead. */
uint16_t ZvRunEntry(ZvEntryBody body, void *context, uint16_t refused, uint16_t failed);

/* The calls run through ZvRunEntry that are open now, the one in progress
   included: 1 in a call from outside, more in a nested one. */
uint16_t ZvEntryDepth(void);

#ifdef __cplusplus
}
#endif
