/*
 * Holds the car's body and splat manager for others to read; nothing here applies any motion.
 */
#include "gameplay/collaborators/DriveSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/collaborators/SplatManager.h"

void DriveSystem::Register(engine::ComponentRegistry& registry) {
    registry.Register<DriveSystem>("DriveSystem").Field("_rigidbody", &DriveSystem::_rigidbody);
}

void DriveSystem::SetManagers(SplatManager* splatManager) {
    static bool told = false;
    if (!told) {
        told = true;
        engine::LogInfo("[DriveSystem | SetManagers] Driving arrives with the car controller; the car stands still");
    }
    _splatManager = splatManager;
}

// The field wins; if its handle is empty, the component lookup runs on each call, is not cached
// and may find nothing.
engine::Rigidbody* DriveSystem::GetRigidbody() const {
    if (engine::Rigidbody* body = _rigidbody.Get()) return body;
    return GetComponent<engine::Rigidbody>();
}
