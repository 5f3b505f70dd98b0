/*
 * Registers DeviceDisplay for templates under its own name, without any fields.
 */
#include "ui/canvas/DeviceDisplay.h"

#include "engine/core/Templates.h"

namespace Vantorel {

void DeviceDisplay::Register(engine::ComponentRegistry& registry) { registry.Register<DeviceDisplay>("DeviceDisplay"); }

}  // namespace Vantorel
