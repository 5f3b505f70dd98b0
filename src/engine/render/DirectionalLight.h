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

    Color GetColor() const { return _color; }
    void SetColor(Color c) { _color = c; }
    float Intensity() const { return _intensity; }
    void SetIntensity(float i) { _intensity = i; }
    Color AmbientSky() const { return _ambientSky; }
    Color AmbientGround() const { return _ambientGround; }
    void SetAmbient(Color sky, Color ground) {
        _ambientSky = sky;
        _ambientGround = ground;
    }

protected:
    void OnEnable() override { _registration.Enable(this, GetEngine()); }
    void OnDisable() override { _registration.Disable(this); }

private:
    Color _color{1, 1, 1, 1};
    float _intensity = 1;
    Color _ambientSky{0, 0, 0, 0};
    Color _ambientGround{0, 0, 0, 0};
    SceneRegistration<DirectionalLight> _registration;
};

}  // namespace engine
