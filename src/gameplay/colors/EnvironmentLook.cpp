/*
 * Recolours shared parts of the scene when an environment's root is created. OnCreate first checks
 * the object's environment mask against the active environment, then passes a renderer-backed
 * target to Apply. Apply sends material colours through that target but finds the camera and the
 * sun in the engine itself.
 */
#include "gameplay/colors/EnvironmentLook.h"

#include "engine/core/Engine.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "gameplay/camera/CameraControl.h"
#include "gameplay/colors/GameEnvironmentManager.h"
#include "gameplay/colors/GameIncludeForEnvironment.h"
#include "gameplay/colors/RendererColorTarget.h"

void EnvironmentLook::Register(engine::ComponentRegistry& registry) {
    registry.Register<EnvironmentLook>("EnvironmentLook")
        .Field("_trackColor", &EnvironmentLook::_trackColor)
        .Field("_curbColor", &EnvironmentLook::_curbColor)
        .Field("_borderColor", &EnvironmentLook::_borderColor)
        .Field("_skyColor", &EnvironmentLook::_skyColor)
        .Field("_ambientSky", &EnvironmentLook::_ambientSky)
        .Field("_ambientGround", &EnvironmentLook::_ambientGround);
}

void EnvironmentLook::OnCreate() {
    const GameIncludeForEnvironment* include = GetComponent<GameIncludeForEnvironment>();
    const std::int32_t active = GameEnvironmentManager::ActiveEnvironment();
    // All active bits must be in the mask: mask 6 accepts environment 2, mask 5 does not. Without
    // the include component the colours are applied regardless.
    if (include && (include->_includeForEnvironments & active) != active) return;
    RendererColorTarget target(GetEngine());
    Apply(target);
}

void EnvironmentLook::Apply(ColorTarget& target) {
    const struct {
        const char* material;
        engine::Color color;
    } parts[] = {{"Track", _trackColor}, {"Curb", _curbColor}, {"Border", _borderColor}};
    for (const auto& part : parts)
        if (part.color.a > 0) target.SetMaterialColor(part.material, "_Color", part.color);
    // The camera is found through its CameraControl, so one without that component keeps its
    // background.
    if (_skyColor.a > 0)
        if (const CameraControl* control = GetEngine().FindComponent<CameraControl>())
            if (engine::Camera* camera = control->GetComponent<engine::Camera>()) camera->SetBackgroundColor(_skyColor);
    // The two ambient colours are set in a single call, so alpha 0 in either leaves both
    // unchanged.
    if (_ambientSky.a > 0 && _ambientGround.a > 0)
        if (engine::DirectionalLight* sun = GetEngine().FindComponent<engine::DirectionalLight>())
            sun->SetAmbient(_ambientSky, _ambientGround);
}
