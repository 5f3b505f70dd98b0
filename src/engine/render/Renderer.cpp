/*
 * Draws one engine's active cameras into their textures or the window each frame. Render applies
 * the quality level and sorts the cameras; DrawCamera then gathers the visible meshes, drops those
 * under a covering floor, draws opaque, transparent and particle geometry in that order, and runs
 * the post step. The item lists and particle vertices are reused by each camera, so their content
 * holds only within one DrawCamera call. A null target means the window, or the scene target
 * standing in for it, which PresentSceneTarget copies over at the end.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilders.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PaintCanvas.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderScene.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Shader.h"
#include "engine/render/gl/ApplyMaterial.h"
#include "engine/render/gl/GlApi.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

namespace engine {
namespace {
// Floats of one interleaved vertex; the attribute offsets in Init and the order in push must match
// it. Four vertices make 36 floats, or 144 bytes, per particle.
constexpr std::size_t kParticleFloats = 9;  // position 3, uv 2, colour 4
constexpr std::size_t kParticleQuadFloats = 4 * kParticleFloats;
constexpr int kDepthBands = 16;  // the opaque pass's front-to-back order
// Draws of an unchanged list into a kept image before the camera rests: after n blends of a
// stamp with coverage c its alpha is 1 - (1 - c)^n, so 8 leave only the faintest rim pixels.
constexpr int kSettlingRepeats = 8;

template <class Light>
void SetLight(const GlApi& gl, const BuiltinUniforms& u, const Light& light, Vec3 eye) {
    if (u.lightDir >= 0) gl.Uniform3fv(u.lightDir, 1, light.direction);
    if (u.lightColor >= 0) gl.Uniform3fv(u.lightColor, 1, light.color);
    if (u.ambient >= 0) gl.Uniform3fv(u.ambient, 1, light.ambient);
    if (u.ambientGround >= 0) gl.Uniform3fv(u.ambientGround, 1, light.ambientGround);
    if (u.cameraPos >= 0) {
        const float p[3] = {eye.x, eye.y, eye.z};
        gl.Uniform3fv(u.cameraPos, 1, p);
    }
}
}  // namespace

// Climbs the parents, multiplying each on the left so that it applies after its child. A child at
// x 1 under a parent at x 10 with scale 2 lands at 10 + 2 * 1 = 12.
Mat4 WorldMatrix(const Transform& transform) {
    Mat4 m = Mat4::Trs(transform.LocalPosition(), transform.LocalRotation(), transform.LocalScale());
    for (const Transform* p = transform.Parent(); p != nullptr; p = p->Parent())
        m = Mat4::Trs(p->LocalPosition(), p->LocalRotation(), p->LocalScale()) * m;
    return m;
}

std::unique_ptr<Renderer> Renderer::Create(Engine& engine, GraphicsContext& context, RendererSettings settings) {
    std::unique_ptr<Renderer> renderer(new Renderer(engine, context, settings));
    if (!renderer->Init()) return nullptr;
    return renderer;
}

Renderer* Renderer::Find(const Engine& engine) {
    const RenderScene* scene = RenderScene::Find(engine);
    return scene ? scene->Owner() : nullptr;
}

Renderer::Renderer(Engine& engine, GraphicsContext& context, RendererSettings settings)
    : _engine(&engine), _context(&context), _settings(settings) {}

// The order matters: the material library takes the compiled shaders, and the scene object comes
// after the steps that can fail, so a failed start leaves no object behind in the engine.
bool Renderer::Init() {
    if (!_shaders.Compile(*_context)) {
        LogError("[Render | Renderer] the built-in shaders did not all compile; no renderer");
        return false;
    }
    _splatQuad = Mesh::Create(*_context, mesh_builders::Quad(2, 2), "SplatQuad");
    if (!_splatQuad) return false;
    _materials = std::make_unique<MaterialLibrary>(*_context, _shaders);
    if (!_settings.materialsFile.empty()) {
        const std::string file = _engine->AssetRoot() + "/" + _settings.materialsFile;
        if (std::filesystem::exists(file)) _materials->LoadFile(file);  // logs its own problems
    }
    _meshCache.reserve(128);

    Object& object = _engine->CreateObject("[Renderer]");
    _engine->DontDestroyOnLoad(object);
    RenderScene& scene = object.AddComponent<RenderScene>(this);
    scene.Reserve(_settings.reservedMeshes);
    _scene = &scene;
    _sceneObject = &object;
    _cameraOrder.reserve(16);
    _opaqueItems.reserve(_settings.reservedMeshes);
    _transparentItems.reserve(_settings.reservedMeshes);
    _canvases.reserve(4);

    const GlApi& gl = _context->Gl();
    gl.GenVertexArrays(1, &_emptyVao);
    gl.GenVertexArrays(1, &_particleVao);
    gl.GenBuffers(1, &_particleVbo);
    gl.GenBuffers(1, &_particleIbo);
    // The vertex array records the element buffer, and the array buffer bound at each
    // VertexAttribPointer call, so both are bound while it is. Byte offsets are 0 for position, 12
    // for uv and 20 for colour, in a stride of 36.
    gl.BindVertexArray(_particleVao);
    gl.BindBuffer(GL_ARRAY_BUFFER, _particleVbo);
    constexpr auto stride = static_cast<GLsizei>(kParticleFloats * sizeof(float));
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    gl.EnableVertexAttribArray(3);
    gl.VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(5 * sizeof(float)));
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, _particleIbo);
    gl.BindVertexArray(0);
    _particleVertices.reserve(_settings.reservedParticles * kParticleQuadFloats);
    return true;
}

// Canvases are detached first, while the renderer is still whole. Engine and context are held by
// plain pointers and used here, so both must outlive the renderer.
Renderer::~Renderer() {
    for (PaintCanvas* canvas : _canvases) canvas->DetachRenderer();
    if (Object* object = _sceneObject.Get()) _engine->DestroyImmediate(*object);
    ReleaseSceneTarget();
    const GlApi& gl = _context->Gl();
    gl.DeleteBuffers(1, &_particleIbo);
    gl.DeleteBuffers(1, &_particleVbo);
    gl.DeleteVertexArrays(1, &_particleVao);
    gl.DeleteVertexArrays(1, &_emptyVao);
}

// Canvases are not owned: one must be removed before it dies, or Render would flush a dangling
// pointer. The search keeps a repeated add from flushing it twice.
void Renderer::AddCanvas(PaintCanvas* canvas) {
    if (std::find(_canvases.begin(), _canvases.end(), canvas) == _canvases.end()) _canvases.push_back(canvas);
}

void Renderer::RemoveCanvas(PaintCanvas* canvas) {
    _canvases.erase(std::remove(_canvases.begin(), _canvases.end(), canvas), _canvases.end());
}

// The first active directional light in enabling order decides direction, colour and ambient;
// later ones are ignored. Ambient starts from the settings, and the light's sky colour replaces it
// only when its alpha is above 0.
Renderer::LightState Renderer::CurrentLight() const {
    LightState light;
    light.ambient[0] = _settings.ambient.r;
    light.ambient[1] = _settings.ambient.g;
    light.ambient[2] = _settings.ambient.b;
    const RenderScene* scene = _scene.Get();
    if (scene == nullptr) return light;
    for (const DirectionalLight* l : scene->Lights()) {
        if (!l->IsActiveAndEnabled()) continue;
        const Vec3 d = Normalized(l->GetTransform().Forward());
        const Color c = l->GetColor();
        const float k = l->Intensity();
        // Intensity is multiplied in without a clamp: 0.8 at intensity 1.5 gives 1.2. The whole
        // struct is assigned, so the ambient is carried over by hand.
        light = {{d.x, d.y, d.z}, {c.r * k, c.g * k, c.b * k}, {light.ambient[0], light.ambient[1], light.ambient[2]}};
        if (const Color sky = l->AmbientSky(); sky.a > 0) light.ambient[0] = sky.r, light.ambient[1] = sky.g, light.ambient[2] = sky.b;
        break;
    }
    // Ground light equals the final sky ambient unless the same light names a ground colour.
    // Placed before the loop above, this copy would miss the light's sky colour.
    for (int i = 0; i < 3; ++i) light.ambientGround[i] = light.ambient[i];
    for (const DirectionalLight* l : scene->Lights()) {
        if (!l->IsActiveAndEnabled()) continue;
        if (const Color ground = l->AmbientGround(); ground.a > 0)
            light.ambientGround[0] = ground.r, light.ambientGround[1] = ground.g, light.ambientGround[2] = ground.b;
        break;
    }
    return light;
}

void Renderer::Render() {
    _stats = {};
    for (PaintCanvas* canvas : _canvases) canvas->Flush();
    const RenderScene* scene = _scene.Get();
    if (scene == nullptr) return;
    // Comes before any camera is bound, as it may replace the framebuffer and size that a null
    // target stands for.
    ApplyQuality();

    // Insertion sort: stable, in place, and the list is short.
    _cameraOrder.clear();
    for (Camera* camera : scene->Cameras()) {
        if (!camera->IsActiveAndEnabled()) continue;
        if (!camera->TargetResolved()) ResolveTarget(*camera);
        // A camera naming a target that does not exist would draw over the window instead.
        if (!camera->TargetTextureName().empty() && camera->TargetTexture() == nullptr) continue;
        // Walks back past cameras of greater depth only, so equal depths keep their enabling
        // order. Depths 0, 2, 1 become 0, 1, 2, and the highest draws last, on top.
        auto at = _cameraOrder.end();
        while (at != _cameraOrder.begin() && (*(at - 1))->Depth() > camera->Depth()) --at;
        _cameraOrder.insert(at, camera);
    }
    // The first camera to draw into the window usually clears it; otherwise the window is
    // cleared here, so a frame no camera covers is still clean (one llvmpipe scene fewer).
    const Camera* firstOnWindow = nullptr;
    for (const Camera* camera : _cameraOrder)
        if (WindowTarget(*camera)) {
            firstOnWindow = camera;
            break;
        }
    // A camera with a texture reaches the window only through its post step and clears just its
    // own texture; one that clears only depth, or nothing, builds on what is there. Both need the
    // window cleared for them.
    if (_settings.clearWindow && (firstOnWindow == nullptr || firstOnWindow->TargetTexture() != nullptr ||
                                  firstOnWindow->GetClearFlags() != ClearFlags::SolidColor))
        Clear(nullptr, {0, 0, 0, 1});
    const LightState light = CurrentLight();
    for (const Camera* camera : _cameraOrder) {
        DrawCamera(*camera, light);
        ++_stats.cameras;
    }
    PresentSceneTarget();
    const GlApi& gl = _context->Gl();
    gl.BindVertexArray(0);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

// A camera ends in the window when it has no texture, or when its effect or post material has no
// destination of its own. One that fills a texture without a post step does not.
bool Renderer::WindowTarget(const Camera& camera) {
    if (camera.TargetTexture() == nullptr) return true;
    const bool post = camera.GetImageEffect() != nullptr || camera.PostMaterial() != nullptr;
    return post && camera.PostDestination() == nullptr;
}

// Sets the viewport too, because GL keeps the old one when the framebuffer changes. Asking a
// texture for Framebuffer() counts as a use, which the repeat test in DrawCamera relies on.
// Without a target, a _sceneFbo of 0 is the window's own framebuffer.
void Renderer::BindTarget(const RenderTexture* target) const {
    const GlApi& gl = _context->Gl();
    const PixelSize size = target ? target->Size() : WindowDrawSize();
    gl.BindFramebuffer(GL_FRAMEBUFFER, target ? target->Framebuffer() : _sceneFbo);
    gl.Viewport(0, 0, size.width, size.height);
}

PixelSize Renderer::WindowDrawSize() const {
    return _sceneFbo != 0 ? _sceneSize : _context->GetWindow().DrawableSize();
}

void Renderer::ReleaseSceneTarget() {
    const GlApi& gl = _context->Gl();
    if (_sceneFbo != 0) gl.DeleteFramebuffers(1, &_sceneFbo);
    if (_sceneColor != 0) gl.DeleteRenderbuffers(1, &_sceneColor);
    if (_sceneDepth != 0) gl.DeleteRenderbuffers(1, &_sceneDepth);
    _sceneFbo = _sceneColor = _sceneDepth = 0;
    _sceneSize = {};
    _sceneSamples = 0;
    _sceneResolve.reset();
}

void Renderer::ApplyQuality() {
    const QualitySettings* quality = _settings.quality;
    const PixelSize window = _context->GetWindow().DrawableSize();
    if (quality == nullptr) {
        if (_sceneFbo != 0) ReleaseSceneTarget();
        return;
    }
    const QualityLevel& level = quality->Current();
    // Only a change of level touches the paint texture. A real change of size clears it and counts
    // as a use, so a camera resting on that texture starts drawing into it again.
    if (quality->Version() != _qualityVersion) {
        _qualityVersion = quality->Version();
        if (std::shared_ptr<RenderTexture> paint = _materials->FindRenderTexture(quality->PaintTextureName()))
            paint->Resize(level.paintTextureSize, level.paintTextureSize);
    }
    const int samples = level.msaaSamples > 1 ? level.msaaSamples : 0;
    // Rounds to the nearest pixel: 1366 at scale 0.75 is 1024.5, plus 0.5 gives 1025. The minimum
    // of 1 keeps a tiny or zero-sized window from asking for empty storage.
    const PixelSize size{std::max(1, static_cast<int>(static_cast<float>(window.width) * level.renderScale + 0.5f)),
                         std::max(1, static_cast<int>(static_cast<float>(window.height) * level.renderScale + 0.5f))};
    const bool needed = samples > 0 || size.width != window.width || size.height != window.height;
    if (!needed) {
        if (_sceneFbo != 0) ReleaseSceneTarget();
        return;
    }
    if (_sceneFbo != 0 && size.width == _sceneSize.width && size.height == _sceneSize.height && samples == _sceneSamples)
        return;
    // Made again only when the window, the scale or the samples change.
    ReleaseSceneTarget();
    const GlApi& gl = _context->Gl();
    gl.GenRenderbuffers(1, &_sceneColor);
    gl.BindRenderbuffer(GL_RENDERBUFFER, _sceneColor);
    // With 0 samples this is plain single-sample storage, so one path serves both scaling and
    // multisampling. Colour and depth need the same sample count, or the framebuffer is
    // incomplete.
    gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.width, size.height);
    gl.GenRenderbuffers(1, &_sceneDepth);
    gl.BindRenderbuffer(GL_RENDERBUFFER, _sceneDepth);
    gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size.width, size.height);
    gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    gl.GenFramebuffers(1, &_sceneFbo);
    gl.BindFramebuffer(GL_FRAMEBUFFER, _sceneFbo);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _sceneColor);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _sceneDepth);
    const GLenum status = gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        LogError("[Render | Renderer] the {}x{} scene target with {} samples is incomplete (0x{:x}); drawing at full size",
                 size.width, size.height, samples, status);
        ReleaseSceneTarget();
        _sceneSize = size;  // not retried until something changes
        return;
    }
    _sceneSize = size;
    _sceneSamples = samples;
    // A multisampled image cannot be scaled while it is resolved: resolve first, then scale.
    if (samples > 0 && (size.width != window.width || size.height != window.height))
        _sceneResolve = RenderTexture::Create(*_context, size.width, size.height);
}

// A multisampled target at window size is resolved by the last blit alone. A scaled one is first
// resolved into _sceneResolve at equal size, and the last blit does the stretching.
void Renderer::PresentSceneTarget() {
    if (_sceneFbo == 0) return;
    const GlApi& gl = _context->Gl();
    const PixelSize window = _context->GetWindow().DrawableSize();
    std::uint32_t source = _sceneFbo;
    if (_sceneResolve) {
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, _sceneFbo);
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, _sceneResolve->Framebuffer());
        gl.BlitFramebuffer(0, 0, _sceneSize.width, _sceneSize.height, 0, 0, _sceneSize.width, _sceneSize.height,
                           GL_COLOR_BUFFER_BIT, GL_NEAREST);
        source = _sceneResolve->Framebuffer();
    }
    const bool scaled = _sceneSize.width != window.width || _sceneSize.height != window.height;
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, source);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl.BlitFramebuffer(0, 0, _sceneSize.width, _sceneSize.height, 0, 0, window.width, window.height,
                       GL_COLOR_BUFFER_BIT, scaled ? GL_LINEAR : GL_NEAREST);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    ++_stats.drawCalls;
}

// Fills both item lists for one camera. Names are resolved here when a renderer is first met,
// before the other tests, and a lookup that fails just leaves the mesh out.
void Renderer::CollectItems(const Camera& camera, const Mat4& viewProj) {
    _opaqueItems.clear();
    _transparentItems.clear();
    const std::uint32_t mask = camera.CullingMask();
    const Frustum frustum = Frustum::FromViewProjection(viewProj);
    const Vec3 eye = camera.GetTransform().Position();
    const Vec3 forward = camera.GetTransform().Forward();
    const float farClip = camera.FarClip() > 0 ? camera.FarClip() : 1.0f;
    const float bandWidth = farClip / static_cast<float>(kDepthBands);
    for (MeshRenderer* renderer : _scene->MeshRenderers()) {
        if (renderer->NeedsResolve()) Resolve(*renderer);
        const Mesh* mesh = renderer->GetMesh();
        const Material* material = renderer->GetMaterial();
        if (mesh == nullptr || material == nullptr || material->GetShader() == nullptr) continue;
        if ((mask & LayerBit(renderer->GetObject().Layer())) == 0 || !renderer->IsActiveAndEnabled()) continue;
        DrawItem item{mesh, material, renderer->LocalToWorld()};
        const Vec3 centre = TransformPoint(item.model, mesh->BoundsCentre());
        // The largest axis scale keeps the sphere around an unevenly scaled mesh: radius 1 under
        // scale 1, 3, 1 becomes 3. The test errs towards keeping a mesh just out of view.
        const float radius = mesh->BoundsRadius() * MaxAxisScale(item.model);
        if (!frustum.Overlaps(centre, radius)) {
            ++_stats.culled;
            continue;
        }
        // The far side of the bounds: a large plane under everything sorts behind what stands on it.
        item.depth = Dot(centre - eye, forward) + radius;
        item.large = radius > bandWidth;
        std::vector<DrawItem>& list = material->Blend() == BlendMode::Opaque ? _opaqueItems : _transparentItems;
        // The last tie-break: std::sort is not stable, and without it equal items could swap
        // places between frames, which would also change ListSignature.
        item.order = static_cast<std::uint32_t>(list.size());
        list.push_back(item);
    }
    // Opaque: coarse distance bands front to back (so the depth test rejects hidden pixels
    // before they are shaded), and within a band by shader, material and mesh, so state
    // changes are few and equal meshes end up next to each other for one instanced draw.
    // Meshes larger than a band (floors under the whole level) come after the rest of their
    // band, nearest first: two stacked floors would otherwise both be shaded, in pointer order.
    // Transparent meshes keep their order: blending depends on it.
    auto band = [farClip](float depth) {
        // With a far plane at 100, depth 30 gives 30 * 16 / 100 = 4.8, so band 4. The clamp
        // catches depths below zero and those the added radius pushes past the far plane.
        return std::clamp(static_cast<int>(depth * static_cast<float>(kDepthBands) / farClip), 0, kDepthBands - 1);
    };
    std::sort(_opaqueItems.begin(), _opaqueItems.end(), [&band](const DrawItem& a, const DrawItem& b) {
        const int ba = band(a.depth), bb = band(b.depth);
        if (ba != bb) return ba < bb;
        if (a.large != b.large) return b.large;
        if (a.large && a.depth != b.depth) return a.depth < b.depth;
        // Addresses only bring equal shaders, materials and meshes together; which group comes
        // first has no meaning and can differ between runs.
        if (a.material->GetShader() != b.material->GetShader()) return a.material->GetShader() < b.material->GetShader();
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.depth != b.depth) return a.depth < b.depth;
        return a.order < b.order;
    });
}

// Finds the highest level floor that fills the whole view and removes what lies entirely below it.
// It edits the lists CollectItems made, so it must follow it, and takes floors from the opaque
// list only.
void Renderer::DropHiddenUnderFloors(const Camera& camera, float aspect) {
    if (_opaqueItems.size() < 2) return;
    // The view's corner rays from the near to the far plane: where all four cross a floor
    // inside its rectangle, so does every ray between them (the floor is convex), and what
    // lies below the floor is behind it on each.
    const Transform& t = camera.GetTransform();
    const Vec3 eye = t.Position(), forward = t.Forward(), right = t.Right(), up = t.Up();
    const bool perspective = camera.GetProjection() == Projection::Perspective;
    // Half the view's height, at distance 1 for perspective: a field of view of 60 degrees gives
    // tan(30) = 0.577, and an aspect of 1.5 makes the half width 0.866.
    const float halfHeight =
        perspective ? std::tan(camera.FieldOfView() * 0.5f * 3.14159265f / 180.0f) : camera.OrthographicSize();
    const float halfWidth = halfHeight * aspect;
    std::array<Vec3, 4> nearCorner, farCorner;
    for (std::size_t i = 0; i < 4; ++i) {
        // Bit 0 of i picks right over left, bit 1 top over bottom. A perspective offset grows with
        // distance, so it is multiplied by the clip distance; an orthographic one stays the same.
        const Vec3 offset = right * (halfWidth * ((i & 1) ? 1.0f : -1.0f)) + up * (halfHeight * ((i & 2) ? 1.0f : -1.0f));
        if (perspective) {
            nearCorner[i] = eye + (forward + offset) * camera.NearClip();
            farCorner[i] = eye + (forward + offset) * camera.FarClip();
        } else {
            nearCorner[i] = eye + offset + forward * camera.NearClip();
            farCorner[i] = eye + offset + forward * camera.FarClip();
        }
    }
    auto cross2 = [](Vec3 a, Vec3 b) { return a.z * b.x - a.x * b.z; };  // Cross(a, b).y on the xz plane
    float hiddenBelow = -std::numeric_limits<float>::infinity();
    for (const DrawItem& item : _opaqueItems) {
        if (!item.mesh->IsUpFacingPlane() || item.material->GetShader() == _shaders.splatMesh.get()) continue;
        const Vec3 c = item.mesh->BoundsCentre(), h = item.mesh->BoundsSize() * 0.5f;
        // Wound as a front face seen from above: Cross(w1 - w0, w2 - w0).y > 0.
        const std::array<Vec3, 4> w{TransformPoint(item.model, {c.x - h.x, c.y, c.z - h.z}),
                                    TransformPoint(item.model, {c.x - h.x, c.y, c.z + h.z}),
                                    TransformPoint(item.model, {c.x + h.x, c.y, c.z + h.z}),
                                    TransformPoint(item.model, {c.x + h.x, c.y, c.z - h.z})};
        const float height = w[0].y;
        // Allowed height error, growing with the height to follow float precision: at height 9 it
        // is 0.001. A corner off by more means a tilted plane, which has no single height to
        // compare with.
        const float level = 1e-4f * (1.0f + std::abs(height));
        if (std::abs(w[1].y - height) > level || std::abs(w[2].y - height) > level || std::abs(w[3].y - height) > level)
            continue;
        // Corners (-1, -1), (-1, 1), (1, 1) in x and z give 2 * 2 - 0 * 2 = 4, so the plane faces
        // up; turned over, it would be culled from above and hide nothing. A floor no higher than
        // the best so far adds nothing.
        if (cross2(w[1] - w[0], w[2] - w[0]) <= 0 || height <= hiddenBelow) continue;
        bool covers = true;
        for (std::size_t i = 0; covers && i < 4; ++i) {
            const Vec3 a = nearCorner[i], b = farCorner[i];
            // Each corner ray must start above the floor and end below it, so a view that takes in
            // the horizon fails here. Past this test a.y - b.y is above zero and can be divided
            // by.
            if (a.y <= height || b.y >= height) {
                covers = false;
                break;
            }
            const Vec3 hit = a + (b - a) * ((a.y - height) / (a.y - b.y));
            // The hit must lie on the inner side of all four edges; one exactly on an edge gives 0
            // and counts as outside.
            for (std::size_t k = 0; covers && k < 4; ++k) covers = cross2(w[(k + 1) % 4] - w[k], hit - w[k]) > 0;
        }
        if (covers) hiddenBelow = height - level;
    }
    if (hiddenBelow == -std::numeric_limits<float>::infinity()) return;
    // The mesh's whole box below the floor (the floor itself is level with it, so it stays).
    auto hidden = [hiddenBelow](const DrawItem& item) {
        const Vec3 c = TransformPoint(item.model, item.mesh->BoundsCentre());
        const Vec3 h = item.mesh->BoundsSize() * 0.5f;
        // Highest world y of the turned box: m[1], m[5] and m[9] are the y parts of the matrix's
        // three axes. A cube of half size 1 turned 45 degrees about z reaches 0.707 + 0.707 =
        // 1.414 above its centre.
        const float top = c.y + std::abs(item.model.m[1]) * h.x + std::abs(item.model.m[5]) * h.y +
                          std::abs(item.model.m[9]) * h.z;
        return top < hiddenBelow;
    };
    const std::size_t before = _opaqueItems.size() + _transparentItems.size();
    std::erase_if(_opaqueItems, hidden);
    std::erase_if(_transparentItems, hidden);
    _stats.culled += static_cast<int>(before - _opaqueItems.size() - _transparentItems.size());
}

bool Renderer::HasParticles(const Camera& camera) const {
    for (const ParticleSystem* system : _scene->ParticleSystems())
        if (system->IsActiveAndEnabled() && (camera.CullingMask() & LayerBit(system->GetObject().Layer())) != 0 &&
            system->AliveCount() > 0)
            return true;
    return false;
}

// Both early returns come before BindTarget, so a skipped camera leaves its target's pixels and
// use count untouched.
void Renderer::DrawCamera(const Camera& camera, const LightState& light) {
    const GlApi& gl = _context->Gl();
    ImageEffect* effect = camera.GetImageEffect();
    // An effect that needs no image is passed over: the camera draws straight into the effect's
    // destination, which saves the full-screen pass.
    const bool bypass = effect != nullptr && !effect->NeedsImage();
    const RenderTexture* target = bypass ? camera.PostDestination() : camera.TargetTexture();
    const PixelSize size = target ? target->Size() : WindowDrawSize();
    const float aspect = size.height > 0 ? static_cast<float>(size.width) / static_cast<float>(size.height) : 1.0f;
    const Mat4 viewProj = camera.ProjectionMatrix(aspect) * camera.View();
    CollectItems(camera, viewProj);
    DropHiddenUnderFloors(camera, aspect);
    const bool postPass = !bypass && target != nullptr && (effect != nullptr || camera.PostMaterial() != nullptr);
    // A camera that keeps its image and has nothing to add leaves its target alone: binding
    // it would cost llvmpipe a scene of its own, and a later sampler a wait for it.
    const bool keepsImage = camera.GetClearFlags() == ClearFlags::Nothing && !postPass;
    if (keepsImage && _opaqueItems.empty() && _transparentItems.empty() && !HasParticles(camera)) return;
    // Nor does one that would draw into its own target what it drew there last time (the
    // paint camera between bursts), once the repeats have let soft edges settle: blending the
    // same stamps again changes only their partly covered rims, a little less every time.
    Camera::DrawnState& drawn = camera.Drawn();
    if (keepsImage && target != nullptr && !HasParticles(camera)) {
        const std::uint64_t list = ListSignature(viewProj);
        // Uses() was stored after this camera's own last bind, so an equal count shows that nobody
        // has bound or resized the target since.
        const bool same = list == drawn.list && target->Uses() == drawn.targetUses;
        // The first draw of a list sets 0, the next eight count 1 to 8 and are drawn, and the
        // ninth repeat stops. A rim pixel with coverage 0.5 then has alpha 1 - 0.5^9 = 0.998.
        drawn.repeats = same ? drawn.repeats + 1 : 0;
        drawn.list = list;
        if (drawn.repeats > kSettlingRepeats) return;
    } else {
        drawn = {};
    }

    BindTarget(target);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.DepthMask(GL_TRUE);
    switch (camera.GetClearFlags()) {
        case ClearFlags::SolidColor: {
            const Color c = camera.BackgroundColor();
            gl.ClearColor(c.r, c.g, c.b, c.a);
            gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case ClearFlags::DepthOnly: gl.Clear(GL_DEPTH_BUFFER_BIT); break;
        case ClearFlags::Nothing: break;
    }

    const Vec3 eye = camera.GetTransform().Position();
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    gl.Enable(GL_CULL_FACE);
    gl.CullFace(GL_BACK);
    // The world is left-handed and the view flips z, so outward-facing triangles arrive clockwise.
    gl.FrontFace(GL_CW);
    gl.Disable(GL_BLEND);
    DrawItems(_opaqueItems, light, viewProj, eye);
    gl.Enable(GL_BLEND);
    // Alpha has its own factors so that coverage builds up in the target: 0.5 over 0.5 gives 0.5 +
    // 0.5 * 0.5 = 0.75, where the colour factors would leave 0.5.
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent meshes and particles are tested against the opaque depth but write none, so they
    // do not block what is blended after them.
    gl.DepthMask(GL_FALSE);
    DrawItems(_transparentItems, light, viewProj, eye);
    DrawParticles(camera, viewProj);
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_BLEND);

    if (target != nullptr) drawn.targetUses = target->Uses();
    if (!postPass) return;
    if (effect != nullptr)
        effect->RenderImage(*this, *target, camera.PostDestination());
    else if (camera.PostMaterial() != nullptr)
        Blit(target->ColorTexture(), *camera.PostMaterial(), camera.PostDestination());
}

// Addresses stand for meshes and materials, so a signature is good only within one run. Material
// values are mixed in as well because they can change while the address stays the same.
std::uint64_t Renderer::ListSignature(const Mat4& viewProj) const {
    // FNV-1a over what decides the pixels: the view, and each mesh, material and its values,
    // placement, in order.
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&h](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    };
    mix(viewProj.m.data(), sizeof(float) * viewProj.m.size());
    for (const std::vector<DrawItem>* list : {&_opaqueItems, &_transparentItems}) {
        const std::size_t count = list->size();
        // The count marks where a list ends, so moving an item from opaque to transparent changes
        // the result.
        mix(&count, sizeof count);
        for (const DrawItem& item : *list) {
            mix(&item.mesh, sizeof item.mesh);
            mix(&item.material, sizeof item.material);
            mix(item.model.m.data(), sizeof(float) * item.model.m.size());
            for (const Material::Property& p : item.material->Properties()) {
                mix(p.value.data(), sizeof(float) * p.value.size());
                mix(&p.texture.id, sizeof p.texture.id);
            }
        }
    }
    return h;
}

// Only neighbours are merged into one draw, so the opaque sort yields long runs, while transparent
// meshes merge just when equal ones happen to follow each other.
void Renderer::DrawItems(const std::vector<DrawItem>& items, const LightState& light, const Mat4& viewProj, Vec3 eye) {
    const GlApi& gl = _context->Gl();
    const Material* lastMaterial = nullptr;
    const Shader* lastShader = nullptr;
    const std::size_t count = items.size();
    for (std::size_t i = 0; i < count;) {
        const DrawItem& first = items[i];
        // A faceted mesh needs no per-pixel normal: its soft shader's twin lights it per vertex.
        const Shader* twin = first.mesh->IsFaceted() ? _shaders.FacetedTwin(first.material->GetShader()) : nullptr;
        const Shader& shader = twin ? *twin : *first.material->GetShader();
        const BuiltinUniforms& u = shader.Builtins();
        // A run of the same mesh and material draws at once when the shader is instanced.
        std::size_t end = i + 1;
        if (u.models >= 0)
            while (end < count && end - i < static_cast<std::size_t>(Shader::kMaxInstances) &&
                   items[end].mesh == first.mesh && items[end].material == first.material)
                ++end;
        // One material can be needed with the twin shader and then without it, so both are
        // compared. Applying it comes before the uniforms below, which write to the program in
        // use.
        if (first.material != lastMaterial || &shader != lastShader) {
            ApplyMaterial(gl, *first.material, twin);
            lastMaterial = first.material;
        }
        // View and light are the same for the whole list and a program keeps its uniforms, so they
        // are sent only when the shader changes.
        if (&shader != lastShader) {
            if (u.viewProj >= 0) gl.UniformMatrix4fv(u.viewProj, 1, GL_FALSE, viewProj.m.data());
            SetLight(gl, u, light, eye);
            lastShader = &shader;
        }
        const auto instances = static_cast<int>(end - i);
        if (u.models >= 0) {
            for (std::size_t k = i; k < end; ++k) _instanceModels[k - i] = items[k].model;
            gl.UniformMatrix4fv(u.models, instances, GL_FALSE, _instanceModels[0].m.data());
            if (instances == 1) first.mesh->Draw();
            else first.mesh->DrawInstanced(instances);
        } else {
            if (u.model >= 0) gl.UniformMatrix4fv(u.model, 1, GL_FALSE, first.model.m.data());
            if (u.normalMatrix >= 0) gl.UniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, NormalMatrix(first.model).data());
            first.mesh->Draw();
        }
        // A run of 5 meshes with 12 triangles each adds 1 draw call, 5 meshes and 60 triangles.
        ++_stats.drawCalls;
        _stats.meshes += end - i;
        _stats.triangles += first.mesh->TriangleCount() * (end - i);
        i = end;
    }
}

// Looks for an equal description first, then builds, either into an unused cached mesh or as a new
// entry. A failed build is cached as a null mesh, so later asks return nullptr without building
// and logging again.
std::shared_ptr<const Mesh> Renderer::MeshFor(const MeshDescription& description) {
    if (description.shape == MeshShape::None) return nullptr;
    ++_meshAsks;
    for (CachedMesh& cached : _meshCache)
        if (cached.description == description) {
            cached.lastAsked = _meshAsks;
            return cached.mesh;
        }
    // A new shape or size: made once, kept for every renderer and level that names it.
    BuildMesh(description, _meshScratch);
    const std::string_view name = MeshShapeName(description.shape);
    // A use count of 1 means that only the cache holds the mesh, so its content may be replaced;
    // with more owners, someone may still draw it. The smallest lastAsked marks the one not asked
    // for longest.
    CachedMesh* oldest = nullptr;
    std::size_t unused = 0;
    for (CachedMesh& cached : _meshCache)
        if (cached.mesh && cached.mesh.use_count() == 1) {
            ++unused;
            if (!oldest || cached.lastAsked < oldest->lastAsked) oldest = &cached;
        }
    // Below the limit, unused meshes stay ready for a later ask. From there on the oldest is
    // refilled with the new shape, so they do not pile up.
    if (oldest && unused >= kRetainedUnusedMeshes) {
        if (oldest->mesh->Refill(_meshScratch, name)) {
            oldest->description = description;
            oldest->lastAsked = _meshAsks;
            return oldest->mesh;
        }
        _meshCache.push_back({description, nullptr, _meshAsks});  // logged by Refill, once
        return nullptr;
    }
    std::shared_ptr<Mesh> mesh = Mesh::Create(*_context, _meshScratch, std::string(name));
    _meshCache.push_back({description, mesh, _meshAsks});
    return mesh;
}

// Marked first, so a name that is not found is not looked up again every frame. A mesh or material
// that is already set is kept.
void Renderer::Resolve(MeshRenderer& renderer) {
    renderer.MarkResolved();
    if (renderer.GetMesh() == nullptr) renderer.SetMesh(MeshFor(renderer.Description()));
    if (renderer.GetMaterial() == nullptr && !renderer.MaterialName().empty())
        renderer.SetMaterial(_materials->Find(renderer.MaterialName()));  // logs a missing name once
}

void Renderer::ResolveTarget(Camera& camera) {
    camera.MarkTargetResolved();
    if (camera.TargetTexture() != nullptr) return;
    std::shared_ptr<RenderTexture> target = _materials->FindRenderTexture(camera.TargetTextureName());
    if (!target)
        LogError("[Render | Renderer] Camera '{}' names render texture '{}', which the material library lacks; not drawn",
                 camera.GetObject().Name(), camera.TargetTextureName());
    camera.SetTargetTexture(std::move(target));
}

// Draws all systems the camera sees in one call, as quads rebuilt for each camera. Counting comes
// first because the buffers must be large enough before anything is written.
void Renderer::DrawParticles(const Camera& camera, const Mat4& viewProj) {
    const std::uint32_t mask = camera.CullingMask();
    std::size_t total = 0;
    for (const ParticleSystem* system : _scene->ParticleSystems())
        if (system->IsActiveAndEnabled() && (mask & LayerBit(system->GetObject().Layer())) != 0)
            total += system->AliveCount();
    // The quality level's budget: the first particles of the systems in order are drawn.
    if (_settings.quality != nullptr)
        total = std::min(total, static_cast<std::size_t>(_settings.quality->Current().particleBudget));
    if (total == 0) return;

    const GlApi& gl = _context->Gl();
    if (total > _particleCapacity) {
        // Grows only when more particles are alive than ever before.
        _particleCapacity = std::max({total, _particleCapacity * 2, _settings.reservedParticles});
        _particleVertices.reserve(_particleCapacity * kParticleQuadFloats);
        std::vector<std::uint32_t> indices;
        indices.reserve(_particleCapacity * 6);
        for (std::uint32_t q = 0; q < _particleCapacity; ++q) {
            const std::uint32_t b = q * 4;
            // Two triangles share the diagonal from b to b + 2: quad 1 gives 4, 5, 6 and 4, 6, 7.
            // The corners pushed below must keep going round the quad.
            indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        gl.BindVertexArray(_particleVao);
        gl.BindBuffer(GL_ARRAY_BUFFER, _particleVbo);
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_particleCapacity * kParticleQuadFloats * sizeof(float)),
                      nullptr, GL_DYNAMIC_DRAW);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                      indices.data(), GL_STATIC_DRAW);
    }

    const Transform& eye = camera.GetTransform();
    const Vec3 right = eye.Right();
    const Vec3 up = eye.Up();
    _particleVertices.clear();
    auto push = [this](Vec3 p, float u, float v, Color c) {
        _particleVertices.insert(_particleVertices.end(), {p.x, p.y, p.z, u, v, c.r, c.g, c.b, c.a});
    };
    for (const ParticleSystem* system : _scene->ParticleSystems()) {
        if (!system->IsActiveAndEnabled() || (mask & LayerBit(system->GetObject().Layer())) == 0) continue;
        for (const Particle& p : system->Particles()) {
            // Stops at the budget: a total of 10 ends at 360 floats. The break leaves this system
            // only, but later ones stop at their first particle by the same test.
            if (_particleVertices.size() >= total * kParticleQuadFloats) break;
            const Vec3 r = right * (p.size * 0.5f);
            const Vec3 u = up * (p.size * 0.5f);
            push(p.position - r - u, 0, 0, p.color);
            push(p.position - r + u, 0, 1, p.color);
            push(p.position + r + u, 1, 1, p.color);
            push(p.position + r - u, 1, 0, p.color);
        }
    }

    gl.BindVertexArray(_particleVao);
    gl.BindBuffer(GL_ARRAY_BUFFER, _particleVbo);
    gl.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(_particleVertices.size() * sizeof(float)),
                     _particleVertices.data());
    const Shader& shader = *_shaders.particle;
    gl.UseProgram(shader.Program());
    gl.UniformMatrix4fv(shader.Builtins().viewProj, 1, GL_FALSE, viewProj.m.data());
    // Quads show whichever way their corners wind. DrawCamera turns culling on again for the next
    // camera, and restores blending and depth writes after this call.
    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_BLEND);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.DepthMask(GL_FALSE);
    gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(total * 6), GL_UNSIGNED_INT, nullptr);
    ++_stats.drawCalls;
    _stats.particles += total;
}

// Runs a material over the whole destination with source as its _MainTex, which stays set
// afterwards. Source must not be the destination's own texture: GL leaves reading a texture while
// drawing into it undefined.
void Renderer::Blit(TextureId source, Material& material, const RenderTexture* destination) {
    const GlApi& gl = _context->Gl();
    BindTarget(destination);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_BLEND);
    material.SetTexture("_MainTex", source);
    if (!ApplyMaterial(gl, material)) {
        LogWarning("[Render | Renderer] full-screen material '{}' has no shader", material.Name());
        return;
    }
    // A core profile needs a bound vertex array even without vertex data; the vertex shader has to
    // place the three corners itself, from gl_VertexID.
    gl.BindVertexArray(_emptyVao);
    gl.DrawArrays(GL_TRIANGLES, 0, 3);
    gl.BindVertexArray(0);
    ++_stats.drawCalls;
}

void Renderer::Clear(const RenderTexture* target, Color color) {
    const GlApi& gl = _context->Gl();
    BindTarget(target);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.DepthMask(GL_TRUE);
    gl.ClearColor(color.r, color.g, color.b, color.a);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The engine:: prefix is needed: inside the class the plain name would find this method, not the
// free function.
bool Renderer::SaveScreenshot(const std::string& path) const { return engine::SaveScreenshot(*_context, path); }

}  // namespace engine
