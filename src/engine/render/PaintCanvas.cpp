/*
 * Accumulates splats in a render texture that maps a world rectangle onto 0 to 1 in both
 * directions. Stamp converts world positions into that space and queues them; Flush draws the
 * queue with blending and empties it. The canvas adds itself to the renderer on construction and
 * removes itself on destruction, unless DetachRenderer has nulled the pointer first. Code that
 * reaches GL through that pointer after construction checks it beforehand.
 */
#include "engine/render/PaintCanvas.h"

#include "engine/core/Log.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/gl/ApplyMaterial.h"
#include "engine/render/gl/GlApi.h"

namespace engine {
namespace {
void ClearTarget(const GlApi& gl, const RenderTexture& target) {
    gl.BindFramebuffer(GL_FRAMEBUFFER, target.Framebuffer());
    // glClear obeys the colour mask, so a mask left by earlier drawing would let old paint
    // survive.
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.ClearColor(0, 0, 0, 0);  // transparent: the ground's own colour shows through
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
}
}  // namespace

std::unique_ptr<PaintCanvas> PaintCanvas::Create(Renderer& renderer, const PaintCanvasConfig& config) {
    // Stamp and BindTo divide by both sizes, so zero must not get through.
    if (config.width <= 0 || config.depth <= 0) {
        LogError("[Render | PaintCanvas] invalid world rectangle {}x{}", config.width, config.depth);
        return nullptr;
    }
    auto target = RenderTexture::Create(renderer.Context(), config.resolution, config.resolution);
    if (!target) return nullptr;
    // A new texture's contents are undefined until cleared, and Flush blends over whatever is
    // there.
    ClearTarget(renderer.Context().Gl(), *target);
    return std::unique_ptr<PaintCanvas>(new PaintCanvas(renderer, config, std::move(target)));
}

PaintCanvas::PaintCanvas(Renderer& renderer, const PaintCanvasConfig& config, std::unique_ptr<RenderTexture> target)
    : _renderer(&renderer), _config(config), _target(std::move(target)),
      _splat(std::make_unique<Material>(renderer.Shaders().splat.get(), "Splat")) {
    _splat->SetColor("_SplatColor", Color{});
    _splat->SetVector("_Rect", {});
    _splat->SetFloat("_Seed", 0);
    renderer.AddCanvas(this);
}

PaintCanvas::~PaintCanvas() {
    if (_renderer != nullptr) _renderer->RemoveCanvas(this);
}

TextureId PaintCanvas::Texture() const { return _target->ColorTexture(); }

void PaintCanvas::BindTo(Material& ground) const {
    ground.SetTexture("_PaintTex", Texture());
    // Low corner, then reciprocal sizes: the same mapping as Stamp, with the division done once.
    // The default config gives (-50, -50, 0.01, 0.01).
    ground.SetVector("_PaintRect", {_config.minX, _config.minZ, 1.0f / _config.width, 1.0f / _config.depth});
}

void PaintCanvas::Stamp(Vec3 worldPos, float radius, Color colour) {
    if (radius <= 0) return;
    // A full queue is drawn at once, so the 257th stamp is not lost. This means Stamp can issue GL
    // calls and leave framebuffer 0 bound.
    if (_pendingCount == kCapacity) Flush();
    PendingStamp& s = _pending[_pendingCount++];
    s.u = (worldPos.x - _config.minX) / _config.width;
    s.v = (worldPos.z - _config.minZ) / _config.depth;
    // Each axis is scaled by its own size, so a splat stays round in the world on an oblong
    // canvas: radius 2 on 100 by 50 becomes 0.02 and 0.04.
    s.radiusU = radius / _config.width;
    s.radiusV = radius / _config.depth;
    s.colour = colour;
    // Golden-ratio steps turn each splat's rim differently, yet reproducibly.
    s.seed = static_cast<float>(_stampSerial++) * 2.39996f;
}

void PaintCanvas::Clear() {
    // Pending stamps go too, or the next Flush would paint them onto the wiped texture.
    _pendingCount = 0;
    if (_renderer != nullptr) ClearTarget(_renderer->Context().Gl(), *_target);
}

void PaintCanvas::Flush() {
    if (_pendingCount == 0 || _renderer == nullptr) {
        // Without a renderer the queue is still emptied, so Stamp finds room again after its own
        // Flush.
        _pendingCount = 0;
        return;
    }
    const GlApi& gl = _renderer->Context().Gl();
    const PixelSize size = _target->Size();
    gl.BindFramebuffer(GL_FRAMEBUFFER, _target->Framebuffer());
    gl.Viewport(0, 0, size.width, size.height);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.DepthMask(GL_FALSE);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.Enable(GL_BLEND);
    // Premultiplied "over": colour and coverage accumulate, so the ground blends by alpha.
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Queue order matters: later stamps blend over earlier ones.
    for (std::size_t i = 0; i < _pendingCount; ++i) {
        const PendingStamp& s = _pending[i];
        _splat->SetColor("_SplatColor", s.colour);
        _splat->SetVector("_Rect", {s.u, s.v, s.radiusU, s.radiusV});
        _splat->SetFloat("_Seed", s.seed);
        ApplyMaterial(gl, *_splat);
        _renderer->SplatQuad().Draw();
    }
    _pendingCount = 0;
    gl.Disable(GL_BLEND);
    gl.DepthMask(GL_TRUE);
    gl.BindVertexArray(0);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine
