#pragma once
// Draws the MeshRenderers whose object layer is in its culling mask, into the window or a
// RenderTexture. Cameras draw in increasing depth; "clear nothing" keeps what was drawn.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Matrix.h"
#include "engine/render/RenderScene.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class ComponentRegistry;
class Material;
class RenderTexture;
class Renderer;

// Takes over a camera's post pass (screen effects): called after the camera has drawn into
// its target texture, with that image and where it must end up (nullptr: the window).
class ImageEffect {
public:
    virtual ~ImageEffect() = default;
    virtual void RenderImage(Renderer& renderer, const RenderTexture& source, const RenderTexture* destination) = 0;
};

enum class Projection : std::uint8_t { Perspective, Orthographic };
enum class ClearFlags : std::uint8_t { SolidColor, DepthOnly, Nothing };

constexpr std::uint32_t LayerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }
inline constexpr std::uint32_t kEverything = 0xffffffffu;

// Template fields: "projection" (0 perspective, 1 orthographic), "fieldOfView", "orthographicSize",
// "nearClip", "farClip", "clearFlags" (0 solid colour, 1 depth only, 2 nothing),
// "backgroundColor", "cullingMask" (layer bits), "depth", and "targetTexture": the name of
// a render texture of the renderer's material library (the renderer looks it up before the
// camera first draws; a camera naming one that does not exist is not drawn).
class Camera final : public Component {
public:
    static void Register(ComponentRegistry& registry);

    Projection GetProjection() const { return projection_; }
    void SetProjection(Projection p) { projection_ = p; }
    float FieldOfView() const { return fieldOfView_; }  // vertical, degrees
    void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
    float OrthographicSize() const { return orthographicSize_; }  // half the visible height
    void SetOrthographicSize(float halfHeight) { orthographicSize_ = halfHeight; }
    float NearClip() const { return nearClip_; }
    float FarClip() const { return farClip_; }
    void SetClipPlanes(float nearClip, float farClip) { nearClip_ = nearClip; farClip_ = farClip; }

    ClearFlags GetClearFlags() const { return clearFlags_; }
    void SetClearFlags(ClearFlags flags) { clearFlags_ = flags; }
    Color BackgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(Color c) { backgroundColor_ = c; }
    std::uint32_t CullingMask() const { return cullingMask_; }
    void SetCullingMask(std::uint32_t mask) { cullingMask_ = mask; }
    float Depth() const { return depth_; }
    void SetDepth(float depth) { depth_ = depth; }

    // nullptr draws into the window.
    RenderTexture* TargetTexture() const { return target_.get(); }
    const std::shared_ptr<RenderTexture>& SharedTargetTexture() const { return target_; }
    void SetTargetTexture(std::shared_ptr<RenderTexture> target) { target_ = std::move(target); }
    const std::string& TargetTextureName() const { return targetTextureName_; }
    void SetTargetTextureName(std::string name) {
        targetTextureName_ = std::move(name);
        targetResolved_ = false;
    }
    // Set by the renderer once it has looked the named target up (found or not).
    bool TargetResolved() const { return targetResolved_ || targetTextureName_.empty(); }
    void MarkTargetResolved() { targetResolved_ = true; }
    // After drawing into its target texture, the camera blits it through `material` (a
    // full-screen shader reading "_MainTex") into `destination` (nullptr: the window).
    void SetPostPass(std::shared_ptr<Material> material, std::shared_ptr<RenderTexture> destination = nullptr) {
        postMaterial_ = std::move(material);
        postDestination_ = std::move(destination);
    }
    Material* PostMaterial() const { return postMaterial_.get(); }
    RenderTexture* PostDestination() const { return postDestination_.get(); }
    // Not owned; runs instead of the post material while set (it must outlive the setting).
    ImageEffect* GetImageEffect() const { return imageEffect_; }
    void SetImageEffect(ImageEffect* effect) { imageEffect_ = effect; }

    Mat4 View() const;
    Mat4 ProjectionMatrix(float aspect) const;

protected:
    void OnEnable() override { registration_.Enable(this, GetEngine()); }
    void OnDisable() override { registration_.Disable(this); }

private:
    Projection projection_ = Projection::Perspective;
    float fieldOfView_ = 60;
    float orthographicSize_ = 5;
    float nearClip_ = 0.3f;
    float farClip_ = 1000;
    ClearFlags clearFlags_ = ClearFlags::SolidColor;
    Color backgroundColor_{0.19f, 0.3f, 0.47f, 1};
    std::uint32_t cullingMask_ = kEverything;
    float depth_ = 0;
    std::shared_ptr<RenderTexture> target_;
    std::string targetTextureName_;
    bool targetResolved_ = false;
    std::shared_ptr<Material> postMaterial_;
    std::shared_ptr<RenderTexture> postDestination_;
    ImageEffect* imageEffect_ = nullptr;
    SceneRegistration<Camera> registration_;
};

}  // namespace engine
