#pragma once
// Draws the MeshRenderers whose object layer is in its culling mask, into the window or a
// RenderTexture. Cameras draw in increasing depth; "clear nothing" keeps what was drawn.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Matrix.h"
#include "engine/render/RenderScene.h"

#include <cstdint>
#include <memory>

namespace engine {

class Material;
class RenderTexture;

enum class Projection : std::uint8_t { Perspective, Orthographic };
enum class ClearFlags : std::uint8_t { SolidColor, DepthOnly, Nothing };

constexpr std::uint32_t LayerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }
inline constexpr std::uint32_t kEverything = 0xffffffffu;

class Camera final : public Component {
public:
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
    void SetTargetTexture(std::shared_ptr<RenderTexture> target) { target_ = std::move(target); }
    // After drawing into its target texture, the camera blits it through `material` (a
    // full-screen shader reading "_MainTex") into `destination` (nullptr: the window).
    void SetPostPass(std::shared_ptr<Material> material, std::shared_ptr<RenderTexture> destination = nullptr) {
        postMaterial_ = std::move(material);
        postDestination_ = std::move(destination);
    }
    Material* PostMaterial() const { return postMaterial_.get(); }
    RenderTexture* PostDestination() const { return postDestination_.get(); }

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
    std::shared_ptr<Material> postMaterial_;
    std::shared_ptr<RenderTexture> postDestination_;
    SceneRegistration<Camera> registration_;
};

}  // namespace engine
