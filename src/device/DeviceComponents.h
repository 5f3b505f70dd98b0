#pragma once
// Registers the camera fitting and screen effect components for templates.
namespace engine {
class ComponentRegistry;
}

void RegisterDeviceComponents(engine::ComponentRegistry& registry);
