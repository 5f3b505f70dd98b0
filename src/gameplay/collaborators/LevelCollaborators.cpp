/*
 * Registers the car's components through their own helper, then the splat manager and the camera,
 * in one registry.
 */
#include "gameplay/collaborators/LevelCollaborators.h"

#include "gameplay/car/CarComponents.h"
#include "gameplay/collaborators/CameraControl.h"
#include "gameplay/collaborators/SplatManager.h"

void RegisterLevelCollaborators(engine::ComponentRegistry& registry) {
    RegisterCarComponents(registry);
    SplatManager::Register(registry);
    CameraControl::Register(registry);
}
