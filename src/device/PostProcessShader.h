#pragma once
// Runs every image its camera renders through a material made from `_postProcShader` (a
// shader of the screen-shader library: a name it knows or a fragment file by path), or
// copies the image unchanged while ShouldPerformPostProc is off. Effects that bring their
// own shader derive from it and drive ShaderMaterial().
#include "device/CameraImageRoute.h"
#include "engine/core/Component.h"
#include "engine/render/Camera.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {
class ComponentRegistry;
class Material;
}  // namespace engine

class PostProcessShader : public engine::Component, public engine::ImageEffect {
public:
    PostProcessShader() = default;
    ~PostProcessShader() override;

    static void Register(engine::ComponentRegistry& registry);

    engine::Material* ShaderMaterial() const { return _shaderMat.get(); }
    bool ShouldPerformPostProc() const { return _shouldPerformPostProc; }
    void SetShouldPerformPostProc(bool on) { _shouldPerformPostProc = on; }

    void RenderImage(engine::Renderer& renderer, const engine::RenderTexture& source,
                     const engine::RenderTexture* destination) override;
    // A pass-through copy is skipped: the camera then draws straight to the destination.
    bool NeedsImage() const override;

    // Configuration (template data).
    std::string _postProcShader;
    bool _shouldPerformPostProc = true;

protected:
    // A derived effect's own shader: compiled under `shaderName` from `fragment`.
    PostProcessShader(std::string shaderName, std::string_view fragment);

    // No immediate-mode hook: the overlay pass skips it.
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnLateFrame() override;

private:
    std::string_view _ownFragment;
    std::unique_ptr<engine::Material> _shaderMat;
    std::unique_ptr<engine::Material> _passThrough;
    CameraImageRoute _route;
};
