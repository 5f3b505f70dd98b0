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
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.ClearColor(0, 0, 0, 0);  // transparent: the ground's own colour shows through
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
}
}  // namespace

std::unique_ptr<PaintCanvas> PaintCanvas::Create(Renderer& renderer, const PaintCanvasConfig& config) {
    if (config.width <= 0 || config.depth <= 0) {
        LogError("[Render | PaintCanvas] invalid world rectangle {}x{}", config.width, config.depth);
        return nullptr;
    }
    auto target = RenderTexture::Create(renderer.Context(), config.resolution, config.resolution);
    if (!target) return nullptr;
    ClearTarget(renderer.Context().Gl(), *target);
    return std::unique_ptr<PaintCanvas>(new PaintCanvas(renderer, config, std::move(target)));
}

PaintCanvas::PaintCanvas(Renderer& renderer, const PaintCanvasConfig& config, std::unique_ptr<RenderTexture> target)
    : renderer_(&renderer), config_(config), target_(std::move(target)),
      splat_(std::make_unique<Material>(renderer.Shaders().splat.get(), "Splat")) {
    splat_->SetColor("_SplatColor", Color{});
    splat_->SetVector("_Rect", {});
    splat_->SetFloat("_Seed", 0);
    renderer.AddCanvas(this);
}

PaintCanvas::~PaintCanvas() {
    if (renderer_ != nullptr) renderer_->RemoveCanvas(this);
}

TextureId PaintCanvas::Texture() const { return target_->ColorTexture(); }

void PaintCanvas::BindTo(Material& ground) const {
    ground.SetTexture("_PaintTex", Texture());
    ground.SetVector("_PaintRect", {config_.minX, config_.minZ, 1.0f / config_.width, 1.0f / config_.depth});
}

void PaintCanvas::Stamp(Vec3 worldPos, float radius, Color colour) {
    if (radius <= 0) return;
    if (pendingCount_ == kCapacity) Flush();
    PendingStamp& s = pending_[pendingCount_++];
    s.u = (worldPos.x - config_.minX) / config_.width;
    s.v = (worldPos.z - config_.minZ) / config_.depth;
    s.radiusU = radius / config_.width;
    s.radiusV = radius / config_.depth;
    s.colour = colour;
    // Golden-ratio steps turn each splat's rim differently, yet reproducibly.
    s.seed = static_cast<float>(stampSerial_++) * 2.39996f;
}

void PaintCanvas::Clear() {
    pendingCount_ = 0;
    if (renderer_ != nullptr) ClearTarget(renderer_->Context().Gl(), *target_);
}

void PaintCanvas::Flush() {
    if (pendingCount_ == 0 || renderer_ == nullptr) {
        pendingCount_ = 0;
        return;
    }
    const GlApi& gl = renderer_->Context().Gl();
    const PixelSize size = target_->Size();
    gl.BindFramebuffer(GL_FRAMEBUFFER, target_->Framebuffer());
    gl.Viewport(0, 0, size.width, size.height);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.DepthMask(GL_FALSE);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.Enable(GL_BLEND);
    // Premultiplied "over": colour and coverage accumulate, so the ground blends by alpha.
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (std::size_t i = 0; i < pendingCount_; ++i) {
        const PendingStamp& s = pending_[i];
        splat_->SetColor("_SplatColor", s.colour);
        splat_->SetVector("_Rect", {s.u, s.v, s.radiusU, s.radiusV});
        splat_->SetFloat("_Seed", s.seed);
        ApplyMaterial(gl, *splat_);
        renderer_->SplatQuad().Draw();
    }
    pendingCount_ = 0;
    gl.Disable(GL_BLEND);
    gl.DepthMask(GL_TRUE);
    gl.BindVertexArray(0);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine
