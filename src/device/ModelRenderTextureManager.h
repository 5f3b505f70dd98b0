#pragma once
// Renders scene objects into off-screen textures for previews in the UI: each render scene
// is a private camera far off to the side that sees only the preview layer, with the object
// under it. Scenes are reused once their object is gone or CleanAll ran.
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace engine {
class Engine;
class Object;
class RenderTexture;
}  // namespace engine

class ModelRenderTextureManager {
public:
    static constexpr int RenderTextureWidth = 512;
    static constexpr int RenderTextureHeight = 512;
    // The engine's render textures carry a 24-bit depth buffer, which serves as well.
    static constexpr int RenderTextureDepth = 16;
    static constexpr int MaxActiveRenders = 8;  // declared; nothing enforces it
    static constexpr const char* renderLayerName = "Preview Rendering";
    // Layers are numbered in this engine; the last one is kept for "Preview Rendering".
    static constexpr int kRenderLayerIndex = 31;
    static constexpr const char* kCameraObjectName = "Render Camera";
    static constexpr engine::Vec3 PositionOffsetPerCamera{-10000, 0, 0};

    struct CameraConfig {
        float fov = 60;  // degrees
    };

    struct RenderScene {
        std::shared_ptr<engine::RenderTexture> renderTexture;  // nullptr without a renderer
        engine::Handle<engine::Object> cameraObject;
        engine::Handle<engine::Object> targetObject;
        int renderLayerIndex = kRenderLayerIndex;

        bool IsRendering() const { return static_cast<bool>(targetObject); }
    };

    static ModelRenderTextureManager& Instance();
    // Destroys every scene's object, texture and camera, then the instance.
    static void Destroy();

    // Puts `objectToRender` in front of a free preview camera and answers its texture.
    std::shared_ptr<engine::RenderTexture> GetRenderTexture(engine::Object& objectToRender,
                                                            std::optional<CameraConfig> config = std::nullopt);
    // Destroys every scene's object and switches its camera off; the scenes stay for reuse.
    void CleanAll();

    const std::vector<RenderScene>& RenderScenes() const { return renderScenes; }

private:
    ModelRenderTextureManager() = default;
    RenderScene& AddScene(engine::Engine& engine, const std::optional<CameraConfig>& config);
    static void SetUp(RenderScene& scene, engine::Object& objectToRender);

    std::vector<RenderScene> renderScenes;
};
