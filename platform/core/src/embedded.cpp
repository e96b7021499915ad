// A module's own resources, through the symbols the build embeds.
#include "core/embedded.h"

namespace core {

ResourceImage ModuleResourceImage() { return ResourceImage{EmbeddedResources, EmbeddedResourcesSize}; }

}  // namespace core
