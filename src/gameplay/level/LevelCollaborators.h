#pragma once
// Registers what the level builder instantiates besides the track: the car (with its control
// profiles), the splat manager with its pools and splats, and the cameras.
namespace engine {
class ComponentRegistry;
}

void RegisterLevelCollaborators(engine::ComponentRegistry& registry);
