/*
 * Binds the light's template fields straight to its members, so values loaded this way do not pass
 * through the setters.
 */
#include "engine/render/DirectionalLight.h"

#include "engine/core/Templates.h"

namespace engine {

void DirectionalLight::Register(ComponentRegistry& registry) {
    registry.Register<DirectionalLight>("DirectionalLight")
        .Field("color", &DirectionalLight::_color)
        .Field("intensity", &DirectionalLight::_intensity)
        .Field("ambientSky", &DirectionalLight::_ambientSky)
        .Field("ambientGround", &DirectionalLight::_ambientGround);
}

}  // namespace engine
