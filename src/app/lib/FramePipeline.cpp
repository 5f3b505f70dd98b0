#include "app/lib/FramePipeline.h"

#include "engine/core/Log.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Renderer.h"
#include "engine/imgui/ImGuiOverlay.h"
#include "engine/render/ui/UiPass.h"

namespace app {

std::unique_ptr<FramePipeline> FramePipeline::Create(engine::Engine& engine, engine::GraphicsContext& context,
                                                     bool withOverlay) {
    std::unique_ptr<FramePipeline> pipeline(new FramePipeline(engine, context));
    pipeline->renderer_ = engine::Renderer::Create(engine, context);
    if (!pipeline->renderer_) return nullptr;
    pipeline->uiPass_ = engine::UiPass::Create(context, engine.AssetRoot());
    if (!pipeline->uiPass_) return nullptr;
    if (withOverlay) pipeline->overlay_ = engine::ImGuiOverlay::Create(context);
    engine.SetFrameRenderer(pipeline.get());
    return pipeline;
}

FramePipeline::FramePipeline(engine::Engine& engine, engine::GraphicsContext& context)
    : engine_(&engine), context_(&context) {}

FramePipeline::~FramePipeline() {
    if (engine_) engine_->SetFrameRenderer(nullptr);
    overlay_.reset();
    uiPass_.reset();
    renderer_.reset();  // before the engine it made its object in
}

void FramePipeline::Render() {
    context_->ClearWindow(0, 0, 0, 1);  // a scene without a camera still shows a clean frame
    renderer_->Render();
    uiPass_->Draw(*engine_);
    if (overlay_) overlay_->BeginFrame();
}

void FramePipeline::EndFrame() {
    if (overlay_) overlay_->EndFrame();
}

void FramePipeline::Present() const { context_->Present(); }

bool FramePipeline::SaveScreenshot(const std::string& path) const { return renderer_->SaveScreenshot(path); }

}  // namespace app
