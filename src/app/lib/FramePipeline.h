#pragma once
// What a drawn frame goes through after the game's phases: the renderer's cameras, the UI
// pass, then (development builds) the developer overlay, and finally the present. The
// engine calls Render() in its render phase; the app calls EndFrame() after RunFrame, once
// the overlay's widgets have been submitted.
//
// Made after the engine and destroyed before it; the graphics context outlives both.
#include "engine/core/Engine.h"

#include <memory>
#include <string>

namespace engine {
class GraphicsContext;
class ImGuiOverlay;
class Renderer;
class UiPass;
}  // namespace engine

namespace app {

class FramePipeline final : public engine::FrameRenderer {
public:
    // nullptr (each failure logged) when the renderer or the UI pass cannot start. A failing
    // overlay only logs: the game runs without it.
    static std::unique_ptr<FramePipeline> Create(engine::Engine& engine, engine::GraphicsContext& context,
                                                 bool withOverlay);
    ~FramePipeline() override;
    FramePipeline(const FramePipeline&) = delete;
    FramePipeline& operator=(const FramePipeline&) = delete;

    void Render() override;
    // Draws the overlay's frame; call before Present or a screenshot.
    void EndFrame();
    void Present() const;
    bool SaveScreenshot(const std::string& path) const;

    engine::Renderer& Renderer() const { return *_renderer; }
    engine::ImGuiOverlay* Overlay() const { return _overlay.get(); }
    engine::GraphicsContext& Context() const { return *_context; }

private:
    FramePipeline(engine::Engine& engine, engine::GraphicsContext& context);

    engine::Engine* _engine;
    engine::GraphicsContext* _context;
    std::unique_ptr<engine::Renderer> _renderer;
    std::unique_ptr<engine::UiPass> _uiPass;
    std::unique_ptr<engine::ImGuiOverlay> _overlay;
};

}  // namespace app
