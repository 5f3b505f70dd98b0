#pragma once
// The developer overlay: the immediate-mode pass drawn with Dear ImGui over the frame.
// One frame: BeginFrame (after the UI pass), the components' OnImmediateGui calls, then
// EndFrame, which draws into the window's framebuffer before it is presented.
// The overlay owns its ImGui context; only one overlay lives at a time.
#include "engine/core/ImmediateGui.h"

#include <memory>
#include <optional>

union SDL_Event;
struct ImGuiContext;

namespace engine {

class GraphicsContext;

class ImGuiOverlay final : public ImmediateGui {
public:
    // nullptr (and one log line) when the backends do not start. The packaged GL backend is
    // desktop GL only, so an ES context gets no overlay.
    static std::unique_ptr<ImGuiOverlay> Create(GraphicsContext& context);
    ~ImGuiOverlay() override;
    ImGuiOverlay(const ImGuiOverlay&) = delete;
    ImGuiOverlay& operator=(const ImGuiOverlay&) = delete;

    // Feeds a window event to ImGui; true when the overlay claims it (a click on a panel),
    // so the game should not see it.
    bool HandleSdlEvent(const SDL_Event& event);
    void BeginFrame();
    void EndFrame();
    bool InFrame() const { return _inFrame; }

    // Replaces the mouse for the next frames (window pixels, top-left origin) until cleared;
    // tests and tools drive the panels with it.
    void ScriptPointer(float x, float y, bool down) { _scripted = ScriptedPointer{x, y, down}; }
    void ClearScriptedPointer() { _scripted.reset(); }

    void BeginWindow(std::string_view title) override;
    void EndWindow() override;
    bool Button(std::string_view label) override;
    void Text(std::string_view text) override;
    void ScrollingLines(const LineSource& lines, float heightInLines) override;
    bool InputLine(std::string_view id, std::string& text, LineEditor& editor) override;

private:
    struct ScriptedPointer {
        float x = 0, y = 0;
        bool down = false;
    };
    ImGuiOverlay(GraphicsContext& context, ImGuiContext* imgui) : _context(&context), _imgui(imgui) {}

    GraphicsContext* _context;
    ImGuiContext* _imgui;
    bool _sdlBackend = false;
    bool _glBackend = false;
    bool _inFrame = false;
    int _openWindows = 0;
    int _windowsThisFrame = 0;
    std::optional<ScriptedPointer> _scripted;
};

}  // namespace engine
