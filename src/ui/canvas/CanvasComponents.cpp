/*
 * Registers CanvasHelper and DeviceDisplay together, so a single call makes both available to
 * templates.
 */
#include "ui/canvas/CanvasComponents.h"

#include "ui/canvas/CanvasHelper.h"
#include "ui/canvas/DeviceDisplay.h"

namespace Vantorel {

void RegisterCanvasComponents(engine::ComponentRegistry& registry) {
    CanvasHelper::Register(registry);
    DeviceDisplay::Register(registry);
}

}  // namespace Vantorel
