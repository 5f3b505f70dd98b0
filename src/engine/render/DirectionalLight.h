#pragma once
// Light from infinitely far along its object's forward (+z) axis. The renderer uses the
// first enabled one.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderScene.h"

namespace engine {

class DirectionalLight final : public Component {
public:
    Color GetColor() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    float Intensity() const { return intensity_; }
    void SetIntensity(float i) { intensity_ = i; }

protected:
    void OnEnable() override { registration_.Enable(this, GetEngine()); }
    void OnDisable() override { registration_.Disable(this); }

private:
    Color color_{1, 1, 1, 1};
    float intensity_ = 1;
    SceneRegistration<DirectionalLight> registration_;
};

}  // namespace engine
