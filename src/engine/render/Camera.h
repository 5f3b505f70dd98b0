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
    // False while the effect would copy the image unchanged: the camera then draws straight
    // into the destination, with no image of its own and no copy.
    virtual bool NeedsImage() const { return true; }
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

    Projection GetProjection() const { return _projection; }
    void SetProjection(Projection p) { _projection = p; }
    float FieldOfView() const { return _fieldOfView; }  // vertical, degrees
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
    float OrthographicSize() const { return _orthographicSize; }  // half the visible height
    void SetOrthographicSize(float halfHeight) { _orthographicSize = halfHeight; }
    float NearClip() const { return _nearClip; }
    float FarClip() const { return _farClip; }
    void SetClipPlanes(float nearClip, float farClip) { _nearClip = nearClip; _farClip = farClip; }

    ClearFlags GetClearFlags() const { return _clearFlags; }
    void SetClearFlags(ClearFlags flags) { _clearFlags = flags; }
    Color BackgroundColor() const { return _backgroundColor; }
    void SetBackgroundColor(Color c) { _backgroundColor = c; }
    std::uint32_t CullingMask() const { return _cullingMask; }
    void SetCullingMask(std::uint32_t mask) { _cullingMask = mask; }
    float Depth() const { return _depth; }
    void SetDepth(float depth) { _depth = depth; }

    // nullptr draws into the window.
    RenderTexture* TargetTexture() const { return _target.get(); }
    const std::shared_ptr<RenderTexture>& SharedTargetTexture() const { return _target; }
    void SetTargetTexture(std::shared_ptr<RenderTexture> target) { _target = std::move(target); }
    const std::string& TargetTextureName() const { return _targetTextureName; }
    void SetTargetTextureName(std::string name) {
        _targetTextureName = std::move(name);
        _targetResolved = false;
    }
    // Set by the renderer once it has looked the named target up (found or not).
    bool TargetResolved() const { return _targetResolved || _targetTextureName.empty(); }
    void MarkTargetResolved() { _targetResolved = true; }
    // After drawing into its target texture, the camera blits it through `material` (a
    // full-screen shader reading "_MainTex") into `destination` (nullptr: the window).
    void SetPostPass(std::shared_ptr<Material> material, std::shared_ptr<RenderTexture> destination = nullptr) {
        _postMaterial = std::move(material);
        _postDestination = std::move(destination);
    }
    Material* PostMaterial() const { return _postMaterial.get(); }
    RenderTexture* PostDestination() const { return _postDestination.get(); }
    // Not owned; runs instead of the post material while set (it must outlive the setting).
    ImageEffect* GetImageEffect() const { return _imageEffect; }
    void SetImageEffect(ImageEffect* effect) { _imageEffect = effect; }

    // The renderer's note of what this camera last drew into a target it never clears, so
    // it can leave the target alone while the same draws would only repeat themselves.
    struct DrawnState {
        std::uint64_t list = 0;        // the draw lists' signature
        std::uint32_t targetUses = 0;  // the target's use count right after that draw
        int repeats = 0;               // frames in a row with that same list
    };
    DrawnState& Drawn() const { return _drawn; }

    Mat4 View() const;
    Mat4 ProjectionMatrix(float aspect) const;

protected:
    void OnEnable() override { _registration.Enable(this, GetEngine()); }
    void OnDisable() override { _registration.Disable(this); }

private:
    Projection _projection = Projection::Perspective;
    float _fieldOfView = 60;
    float _orthographicSize = 5;
    float _nearClip = 0.3f;
    float _farClip = 1000;
    ClearFlags _clearFlags = ClearFlags::SolidColor;
    Color _backgroundColor{0.19f, 0.3f, 0.47f, 1};
    std::uint32_t _cullingMask = kEverything;
    float _depth = 0;
    std::shared_ptr<RenderTexture> _target;
    std::string _targetTextureName;
    bool _targetResolved = false;
    std::shared_ptr<Material> _postMaterial;
    std::shared_ptr<RenderTexture> _postDestination;
    ImageEffect* _imageEffect = nullptr;
    mutable DrawnState _drawn;
    SceneRegistration<Camera> _registration;
};

}  // namespace engine
