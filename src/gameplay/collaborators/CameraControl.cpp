/*
 * Registers the component and keeps the body to follow in a handle; nothing here moves the camera.
 */
#include "gameplay/collaborators/CameraControl.h"

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/physics/Rigidbody.h"

void CameraControl::Register(engine::ComponentRegistry& registry) { registry.Register<CameraControl>("CameraControl"); }

void CameraControl::SetElementToFollow(engine::Rigidbody* element) {
    // Shared by all instances, so the notice is logged once per run.
    static bool told = false;
    if (!told) {
        told = true;
        engine::LogInfo("[CameraControl | SetElementToFollow] Following arrives with the camera system; the camera stays put");
    }
    _elementToFollow = element;
}
