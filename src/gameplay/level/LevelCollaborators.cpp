/*
 * Registers the car's components first, then the splat manager and camera control, all in the
 * caller's registry.
 */
#include "gameplay/level/LevelCollaborators.h"

#include "gameplay/car/CarComponents.h"
#include "gameplay/camera/CameraControl.h"
#include "gameplay/paint/SplatManager.h"

void RegisterLevelCollaborators(engine::ComponentRegistry& registry) {
    RegisterCarComponents(registry);
    SplatManager::Register(registry);
    CameraControl::Register(registry);
}
