/*
 * Passes one registry to the Register functions of the three components, so that callers need a
 * single call.
 */
#include "gameplay/collaborators/CollaboratorStandIns.h"

#include "gameplay/collaborators/CameraControl.h"
#include "gameplay/collaborators/DriveSystem.h"
#include "gameplay/collaborators/SplatManager.h"

void RegisterCollaboratorStandIns(engine::ComponentRegistry& registry) {
    DriveSystem::Register(registry);
    SplatManager::Register(registry);
    CameraControl::Register(registry);
}
