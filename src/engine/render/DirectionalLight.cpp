#include "engine/render/DirectionalLight.h"

#include "engine/core/Templates.h"

namespace engine {

void DirectionalLight::Register(ComponentRegistry& registry) {
    registry.Register<DirectionalLight>("DirectionalLight")
        .Field("color", &DirectionalLight::color_)
        .Field("intensity", &DirectionalLight::intensity_)
        .Field("ambientSky", &DirectionalLight::ambientSky_)
        .Field("ambientGround", &DirectionalLight::ambientGround_);
}

}  // namespace engine
