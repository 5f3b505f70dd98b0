#pragma once
// Draws every enabled camera in increasing depth: for each, the enabled MeshRenderers whose
// object layer is in its culling mask (opaque first, then transparent), then its particles,
// then its post pass. Lists are reserved up front, so a running scene allocates nothing
// per frame. The renderer does not present: the UI and the immediate-mode pass draw after it.
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Handle.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/MeshDescription.h"
#include "engine/render/Matrix.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Camera;
class GraphicsContext;
class Material;
class MaterialLibrary;
class Mesh;
class MeshRenderer;
class PaintCanvas;
class QualitySettings;
class RenderScene;
class RenderTexture;
class Transform;

struct RendererSettings {
    Color ambient{0.3f, 0.3f, 0.3f, 1};
    std::size_t reservedMeshes = 2048;
    std::size_t reservedParticles = 4096;
    // The material library's file under the engine's asset root (MaterialLibrary.h); a
    // missing file leaves the library empty.
    std::string materialsFile = "materials/Materials.json";
    // Each frame starts from a black window unless its first camera clears it anyway; off,
    // the window keeps what a camera that clears nothing drew over.
    bool clearWindow = false;
    // The quality level in force (render scale, multisampling, paint texture size, particle
    // budget); nullptr draws everything at full cost. Not owned; it outlives the renderer.
    const QualitySettings* quality = nullptr;
};

struct FrameStats {
    int cameras = 0;
    int drawCalls = 0;
    std::size_t meshes = 0;  // meshes drawn; more than drawCalls where instanced
    int culled = 0;  // meshes outside their camera's view
    std::size_t triangles = 0;
    std::size_t particles = 0;
};

class Renderer final : public FrameRenderer {
public:
    // Compiles the built-in shaders and makes the render scene's object. nullptr (each
    // failure logged) when a shader fails. The renderer must go before the context and the
    // engine; components enabled before it existed are not drawn.
    static std::unique_ptr<Renderer> Create(Engine& engine, GraphicsContext& context, RendererSettings settings = {});
    // The renderer drawing `engine`, or nullptr (a headless run).
    static Renderer* Find(const Engine& engine);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void Render() override;

    // Draws `source` through a full-screen material (it reads "_MainTex") into `destination`
    // (nullptr: the window).
    void Blit(TextureId source, Material& material, const RenderTexture* destination);
    // Clears colour and depth of `target` (nullptr: the window).
    void Clear(const RenderTexture* target, Color color);
    // PNG of the window's framebuffer as drawn so far.
    bool SaveScreenshot(const std::string& path) const;

    GraphicsContext& Context() const { return *_context; }
    const BuiltinShaders& Shaders() const { return _shaders; }
    const Shader* LitShader() const { return _shaders.lit.get(); }
    const Shader* UnlitShader() const { return _shaders.unlit.get(); }
    const Shader* FullScreenShader() const { return _shaders.fullScreen.get(); }
    const Shader* PaintedGroundShader() const { return _shaders.paintedGround.get(); }
    const Mesh& SplatQuad() const { return *_splatQuad; }
    const FrameStats& LastFrame() const { return _stats; }
    const RendererSettings& Settings() const { return _settings; }
    void SetAmbient(Color ambient) { _settings.ambient = ambient; }
    void SetQuality(const QualitySettings* quality) { _settings.quality = quality; }
    // What the window's cameras draw into this frame: the window's own pixels, or an
    // off-screen target of the quality level's scale and samples, copied to the window
    // after the last camera (so the UI after it draws at full size).
    PixelSize WindowDrawSize() const;
    int WindowDrawSamples() const { return _sceneFbo != 0 ? _sceneSamples : 0; }

    // Shared materials and render textures by name, as templates name them.
    MaterialLibrary& Materials() const { return *_materials; }
    // The uploaded mesh of a description, made on first request and kept; nullptr for an
    // empty description (or a mesh that could not be made, logged once). Meshes no renderer
    // holds stay for a later level that names them again, up to kRetainedUnusedMeshes of
    // them: past that a new description takes over the least recently asked for, in place,
    // so levels of ever new sizes neither grow the cache nor allocate.
    std::shared_ptr<const Mesh> MeshFor(const MeshDescription& description);
    static constexpr std::size_t kRetainedUnusedMeshes = 32;
    std::size_t CachedMeshCount() const { return _meshCache.size(); }

    // Paint canvases register themselves; their stamps are drawn at the start of Render.
    void AddCanvas(PaintCanvas* canvas);
    void RemoveCanvas(PaintCanvas* canvas);

private:
    struct LightState {
        float direction[3] = {0, -1, 0};
        float color[3] = {0, 0, 0};
        float ambient[3] = {0, 0, 0};
        float ambientGround[3] = {0, 0, 0};
    };
    Renderer(Engine& engine, GraphicsContext& context, RendererSettings settings);
    bool Init();
    void DrawCamera(const Camera& camera, const LightState& light);
    void DrawParticles(const Camera& camera, const Mat4& viewProj);
    struct DrawItem;
    void CollectItems(const Camera& camera, const Mat4& viewProj);
    // Leaves out what lies wholly below an opaque floor that covers the camera's whole view
    // (a ground plane under the level's floor): hidden, yet each of its pixels would be
    // rasterised and depth-tested.
    void DropHiddenUnderFloors(const Camera& camera, float aspect);
    void DrawItems(const std::vector<DrawItem>& items, const LightState& light, const Mat4& viewProj, Vec3 eye);
    bool HasParticles(const Camera& camera) const;
    // A hash of the collected lists, to tell whether a camera would draw what it drew before.
    std::uint64_t ListSignature(const Mat4& viewProj) const;
    // Whether the camera's image ends up in the window (directly or through its post pass).
    static bool WindowTarget(const Camera& camera);
    void BindTarget(const RenderTexture* target) const;
    void ApplyQuality();
    void ReleaseSceneTarget();
    void PresentSceneTarget();
    LightState CurrentLight() const;
    // Looks up what a template-made renderer names (its mesh description and material).
    void Resolve(MeshRenderer& renderer);
    void ResolveTarget(Camera& camera);

    Engine* _engine;
    GraphicsContext* _context;
    RendererSettings _settings;
    BuiltinShaders _shaders;
    Handle<RenderScene> _scene;
    Handle<Object> _sceneObject;
    std::unique_ptr<Mesh> _splatQuad;
    std::unique_ptr<MaterialLibrary> _materials;
    struct CachedMesh {
        MeshDescription description;
        std::shared_ptr<Mesh> mesh;  // empty when it could not be made
        std::uint64_t lastAsked = 0;
    };
    std::vector<CachedMesh> _meshCache;
    std::uint64_t _meshAsks = 0;
    MeshData _meshScratch;  // what a new description is built into; keeps its capacity
    std::vector<Camera*> _cameraOrder;
    struct DrawItem {
        const Mesh* mesh;
        const Material* material;
        Mat4 model;
        float depth = 0;          // along the view, to the far side of the bounds
        std::uint32_t order = 0;  // as enabled: the last tie-break, so sorting is deterministic
        bool large = false;       // bounds wider than a depth band
    };
    std::vector<DrawItem> _opaqueItems;  // the camera being drawn
    std::vector<DrawItem> _transparentItems;
    std::array<Mat4, Shader::kMaxInstances> _instanceModels;
    std::vector<PaintCanvas*> _canvases;
    std::vector<float> _particleVertices;
    std::uint32_t _particleVao = 0;
    std::uint32_t _particleVbo = 0;
    std::uint32_t _particleIbo = 0;
    std::size_t _particleCapacity = 0;  // quads the GPU buffers hold
    std::uint32_t _emptyVao = 0;         // the full-screen triangle needs a bound vertex array
    // The window's stand-in under a reduced scale or multisampling.
    std::uint32_t _sceneFbo = 0;
    std::uint32_t _sceneColor = 0;
    std::uint32_t _sceneDepth = 0;
    PixelSize _sceneSize;
    int _sceneSamples = 0;
    std::unique_ptr<RenderTexture> _sceneResolve;  // multisampled and scaled: resolved here first
    std::uint32_t _qualityVersion = ~0u;
    FrameStats _stats;
};

// The world matrix of a transform and its parents (scale, rotation, translation at each level).
Mat4 WorldMatrix(const Transform& transform);

}  // namespace engine
