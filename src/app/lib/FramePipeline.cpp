/*
 * Draws a frame in layers and hands it to the display. Create builds the parts and registers the
 * pipeline with the engine, which then calls Render; that leaves the overlay's frame open until
 * the app calls EndFrame, and Present comes last.
 */
#include "app/lib/FramePipeline.h"

#include "engine/core/Log.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Renderer.h"
#include "engine/imgui/ImGuiOverlay.h"
#include "engine/render/ui/UiPass.h"

namespace app {

std::unique_ptr<FramePipeline> FramePipeline::Create(engine::Engine& engine, engine::GraphicsContext& context,
                                                     bool withOverlay) {
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<FramePipeline> pipeline(new FramePipeline(engine, context));
    // A scene without a camera still shows a clean frame.
    pipeline->_renderer = engine::Renderer::Create(engine, context, {.clearWindow = true});
    if (!pipeline->_renderer) return nullptr;
    pipeline->_uiPass = engine::UiPass::Create(context, engine.AssetRoot());
    if (!pipeline->_uiPass) return nullptr;
    if (withOverlay) pipeline->_overlay = engine::ImGuiOverlay::Create(context);
    // Registered last, once the renderer and UI pass exist, because Render uses both without a
    // null check.
    engine.SetFrameRenderer(pipeline.get());
    return pipeline;
}

FramePipeline::FramePipeline(engine::Engine& engine, engine::GraphicsContext& context)
    : _engine(&engine), _context(&context) {}

FramePipeline::~FramePipeline() {
    // Unregisters first, so the engine holds no pointer to a pipeline whose parts are going away.
    if (_engine) _engine->SetFrameRenderer(nullptr);
    _overlay.reset();
    _uiPass.reset();
    _renderer.reset();  // before the engine it made its object in
}

void FramePipeline::Render() {
    _renderer->Render();
    _uiPass->Draw(*_engine);
    if (_overlay) _overlay->BeginFrame();
}

void FramePipeline::EndFrame() {
    if (_overlay) _overlay->EndFrame();
}

void FramePipeline::Present() const { _context->Present(); }

bool FramePipeline::SaveScreenshot(const std::string& path) const { return _renderer->SaveScreenshot(path); }

}  // namespace app
