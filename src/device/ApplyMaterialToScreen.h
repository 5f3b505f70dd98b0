#pragma once
// Runs every image its camera renders through `mat`, after clearing the main camera's
// target. Without a material set in code, one is made from the shader `matShader` names
// (see ScreenShaderLibrary); without either, the camera draws unchanged.
#include "device/CameraImageRoute.h"
#include "engine/core/Component.h"
#include "engine/render/Camera.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {
class ComponentRegistry;
class Material;
}  // namespace engine

class ApplyMaterialToScreen final : public engine::Component, public engine::ImageEffect {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    static void Register(engine::ComponentRegistry& registry);

    void RenderImage(engine::Renderer& renderer, const engine::RenderTexture& source,
                     const engine::RenderTexture* destination) override;

    std::shared_ptr<engine::Material> mat;
    // Configuration (template data).
    std::string matShader;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnLateFrame() override;

private:
    // Where the main camera's image ends up (past its screen effect if it has one; nullptr:
    // the window); nullopt without a main camera.
    std::optional<const engine::RenderTexture*> MainCameraTarget() const;

    CameraImageRoute _route;
};
