// The empty resources of a module that embeds none. The linker takes these
// from the library only when the module does not define its own.
#include "core/embedded.h"

extern "C" __attribute__((weak)) const unsigned char EmbeddedResources[1] = {0};
extern "C" __attribute__((weak)) const unsigned long EmbeddedResourcesSize = 0;
