#pragma once
// Light from infinitely far along its object's forward (+z) axis. The renderer uses the
// first enabled one. It may also set the scene's ambient light: "ambientSky" lights what
// faces up, "ambientGround" what faces down (the soft shaders blend between them; the
// others use the sky's); an alpha of 0 (the default) keeps the renderer's own ambient.
// Template fields: "color", "intensity", "ambientSky", "ambientGround".
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderScene.h"

namespace engine {

class ComponentRegistry;

class DirectionalLight final : public Component {
public:
    static void Register(ComponentRegistry& registry);

    Color GetColor() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    float Intensity() const { return intensity_; }
    void SetIntensity(float i) { intensity_ = i; }
    Color AmbientSky() const { return ambientSky_; }
    Color AmbientGround() const { return ambientGround_; }
    void SetAmbient(Color sky, Color ground) {
        ambientSky_ = sky;
        ambientGround_ = ground;
    }

protected:
    void OnEnable() override { registration_.Enable(this, GetEngine()); }
    void OnDisable() override { registration_.Disable(this); }

private:
    Color color_{1, 1, 1, 1};
    float intensity_ = 1;
    Color ambientSky_{0, 0, 0, 0};
    Color ambientGround_{0, 0, 0, 0};
    SceneRegistration<DirectionalLight> registration_;
};

}  // namespace engine
