/*
 * Registers the mask component by name; it has no fields.
 */
#include "engine/ui/RectMask.h"

#include "engine/core/Templates.h"

namespace engine {

void RectMask::Register(ComponentRegistry& registry) { registry.Register<RectMask>("RectMask"); }

}  // namespace engine
