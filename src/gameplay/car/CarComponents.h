#pragma once
// Registers the car's components for templates: DriveSystem and ControlProfileEntry.
namespace engine {
class ComponentRegistry;
}

void RegisterCarComponents(engine::ComponentRegistry& registry);
