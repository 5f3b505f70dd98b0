/*
 * Draws a camera's image through a material at the end of that camera's pass. OnCreate settles the
 * material, OnEnable hands camera and effect to the route, and OnLateFrame keeps the route's
 * texture in step with its destination until OnDisable detaches it. RenderImage is the callback
 * that does the drawing.
 */
#include "device/ApplyMaterialToScreen.h"

#include "device/ScreenShaderLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/render/Material.h"
#include "engine/render/RenderScene.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"

void ApplyMaterialToScreen::Register(engine::ComponentRegistry& registry) {
    registry.Register<ApplyMaterialToScreen>("ApplyMaterialToScreen").Field("matShader", &ApplyMaterialToScreen::matShader);
}

void ApplyMaterialToScreen::OnCreate() {
    // A material already set in code wins over matShader. If the shader lookup fails, mat stays
    // null and OnEnable refuses to attach.
    if (mat || matShader.empty()) return;
    if (ScreenShaderLibrary* library = ScreenShaderLibrary::Find(GetEngine()))
        if (const engine::Shader* shader = library->Find(matShader)) mat = std::make_shared<engine::Material>(shader, matShader);
}

void ApplyMaterialToScreen::OnEnable() {
    engine::Camera* camera = GetComponent<engine::Camera>();
    if (!camera || !mat) {
        engine::LogError("[ApplyMaterialToScreen | OnEnable] '{}' needs a camera and a material", GetObject().Name());
        return;
    }
    _route.Attach(*camera, *this);
}

void ApplyMaterialToScreen::OnDisable() { _route.Detach(); }

void ApplyMaterialToScreen::OnLateFrame() { _route.Refresh(); }

std::optional<const engine::RenderTexture*> ApplyMaterialToScreen::MainCameraTarget() const {
    const engine::RenderScene* scene = engine::RenderScene::Find(GetEngine());
    if (!scene) return std::nullopt;
    for (const engine::Camera* camera : scene->Cameras()) {
        if (!camera->IsActiveAndEnabled() || !camera->GetObject().CompareTag(kMainCameraTag)) continue;
        // With an image effect, TargetTexture() is only the intermediate image, so the post
        // destination is the real end point.
        return camera->GetImageEffect() ? camera->PostDestination() : camera->TargetTexture();
    }
    return std::nullopt;
}

void ApplyMaterialToScreen::RenderImage(engine::Renderer& renderer, const engine::RenderTexture& source,
                                        const engine::RenderTexture* destination) {
    // The test is for a main camera, not for a non-null pointer: nullptr inside the optional means
    // the window. Clearing must precede the blit, which may write to the same target.
    if (const auto target = MainCameraTarget()) renderer.Clear(*target, {0, 0, 0, 0});
    if (mat) renderer.Blit(source.ColorTexture(), *mat, destination);
}
