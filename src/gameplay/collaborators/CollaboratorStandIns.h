#pragma once
// Registers the level builder's collaborators (DriveSystem, SplatManager, CameraControl) as
// long as they are the small versions here; drop the call when the full ones register.
namespace engine {
class ComponentRegistry;
}

void RegisterCollaboratorStandIns(engine::ComponentRegistry& registry);
