#include "engine/imgui/ImGuiOverlay.h"

#include "engine/core/Log.h"
#include "engine/render/GraphicsContext.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace engine {
namespace {

// ImGui wants terminated strings; labels are short, so a stack copy avoids any allocation.
class Terminated {
public:
    explicit Terminated(std::string_view text) {
        const std::size_t n = std::min(text.size(), buffer_.size() - 1);
        std::memcpy(buffer_.data(), text.data(), n);
        buffer_[n] = '\0';
    }
    const char* c_str() const { return buffer_.data(); }

private:
    std::array<char, 128> buffer_;
};

}  // namespace

std::unique_ptr<ImGuiOverlay> ImGuiOverlay::Create(GraphicsContext& context) {
    if (context.IsEs()) {
        LogWarning("[Render | Overlay] the developer overlay needs desktop OpenGL; none on a GLES context");
        return nullptr;
    }
    IMGUI_CHECKVERSION();
    ImGuiContext* imgui = ImGui::CreateContext();
    std::unique_ptr<ImGuiOverlay> overlay(new ImGuiOverlay(context, imgui));
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // panel layout is not saved between runs
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    SDL_Window* const window = context.GetWindow().Native();
    overlay->sdlBackend_ = ImGui_ImplSDL2_InitForOpenGL(window, SDL_GL_GetCurrentContext());
    overlay->glBackend_ = overlay->sdlBackend_ && ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!overlay->glBackend_) {
        LogError("[Render | Overlay] Dear ImGui's SDL2/OpenGL3 backends did not start ({})", SDL_GetError());
        return nullptr;
    }
    LogInfo("[Render | Overlay] Dear ImGui {} ready", ImGui::GetVersion());
    return overlay;
}

ImGuiOverlay::~ImGuiOverlay() {
    ImGui::SetCurrentContext(imgui_);
    if (inFrame_) ImGui::EndFrame();
    if (glBackend_) ImGui_ImplOpenGL3_Shutdown();
    if (sdlBackend_) ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(imgui_);
}

bool ImGuiOverlay::HandleSdlEvent(const SDL_Event& event) {
    ImGui::SetCurrentContext(imgui_);
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_MOUSEMOTION: return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT: return io.WantCaptureKeyboard;
        default: return false;
    }
}

void ImGuiOverlay::BeginFrame() {
    if (inFrame_) return;
    ImGui::SetCurrentContext(imgui_);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    if (scripted_) {
        io.MousePos = ImVec2(scripted_->x, scripted_->y);
        io.MouseDown[0] = scripted_->down;
    }
    ImGui::NewFrame();
    inFrame_ = true;
    windowsThisFrame_ = 0;
}

void ImGuiOverlay::EndFrame() {
    if (!inFrame_) return;
    ImGui::SetCurrentContext(imgui_);
    while (openWindows_ > 0) EndWindow();  // a panel left open would trip ImGui's checks
    ImGui::Render();
    const PixelSize size = context_->GetWindow().DrawableSize();
    if (size.width > 0 && size.height > 0) ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    inFrame_ = false;
}

void ImGuiOverlay::BeginWindow(std::string_view title) {
    if (!inFrame_) return;
    // Panels open stacked down the left edge the first time they appear.
    const float y = 10.0f + 40.0f * static_cast<float>(windowsThisFrame_);
    ImGui::SetNextWindowPos(ImVec2(10.0f, y), ImGuiCond_FirstUseEver);
    ImGui::Begin(Terminated(title).c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize);
    ++openWindows_;
    ++windowsThisFrame_;
}

void ImGuiOverlay::EndWindow() {
    if (!inFrame_ || openWindows_ == 0) return;
    ImGui::End();
    --openWindows_;
}

bool ImGuiOverlay::Button(std::string_view label) {
    if (!inFrame_) return false;
    return ImGui::Button(Terminated(label).c_str());
}

void ImGuiOverlay::Text(std::string_view text) {
    if (!inFrame_) return;
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
}

}  // namespace engine
