// The compiled resources a module carries in the Linux build, and how its
// layer finds them.
//
// The build compiles a module's .rc with windres and embeds the .res as the
// two symbols below (cmake/EmbedFile.cmake writes their definitions, which
// include this header). They are hidden, so that every module (a program,
// libzvext.so, a test) sees only its own; a module without resources links
// the core's empty defaults instead.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
extern __attribute__((visibility("hidden"))) const unsigned char EmbeddedResources[];
extern __attribute__((visibility("hidden"))) const unsigned long EmbeddedResourcesSize;
}

namespace core {

struct ResourceImage {
    const uint8_t *data;
    size_t size;  // 0 when the module has no resources
};

// The .res image of the module this copy of the core is linked into.
__attribute__((visibility("hidden"))) ResourceImage ModuleResourceImage();

}  // namespace core
