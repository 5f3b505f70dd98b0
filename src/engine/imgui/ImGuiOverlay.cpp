/*
 * Runs a Dear ImGui pass over the frame, fed by SDL events and drawn through OpenGL 3. A frame
 * opens the pass, callers emit widgets between window pairs, and closing it ends leftover windows
 * and draws. One in-frame flag turns the widget calls into no-ops outside that span, so callers
 * need no check of their own. ImGui keeps its current context in a global, so event handling, the
 * frame calls and teardown select this overlay's context first.
 */
#include "engine/imgui/ImGuiOverlay.h"

#include "engine/core/Log.h"
#include "engine/render/GraphicsContext.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace engine {
namespace {

// ImGui wants terminated strings; labels are short, so a stack copy avoids any allocation.
class Terminated {
public:
    explicit Terminated(std::string_view text) {
        // At most 127 bytes are kept: a 200-byte label gives n = 127 and the terminator lands at
        // index 127. Labels that differ only past that point become the same ImGui ID.
        const std::size_t n = std::min(text.size(), _buffer.size() - 1);
        std::memcpy(_buffer.data(), text.data(), n);
        _buffer[n] = '\0';
    }
    const char* c_str() const { return _buffer.data(); }

private:
    std::array<char, 128> _buffer;
};

}  // namespace

std::unique_ptr<ImGuiOverlay> ImGuiOverlay::Create(GraphicsContext& context) {
    if (context.IsEs()) {
        LogWarning("[Render | Overlay] the developer overlay needs desktop OpenGL; none on a GLES context");
        return nullptr;
    }
    IMGUI_CHECKVERSION();
    ImGuiContext* imgui = ImGui::CreateContext();
    // The overlay owns the context from here on, so the failure return below cleans up through the
    // destructor.
    std::unique_ptr<ImGuiOverlay> overlay(new ImGuiOverlay(context, imgui));
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // panel layout is not saved between runs
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    SDL_Window* const window = context.GetWindow().Native();
    overlay->_sdlBackend = ImGui_ImplSDL2_InitForOpenGL(window, SDL_GL_GetCurrentContext());
    // The GL backend starts only if the SDL one did, so _glBackend alone tells whether both are
    // up.
    overlay->_glBackend = overlay->_sdlBackend && ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!overlay->_glBackend) {
        LogError("[Render | Overlay] Dear ImGui's SDL2/OpenGL3 backends did not start ({})", SDL_GetError());
        return nullptr;
    }
    LogInfo("[Render | Overlay] Dear ImGui {} ready", ImGui::GetVersion());
    return overlay;
}

ImGuiOverlay::~ImGuiOverlay() {
    ImGui::SetCurrentContext(_imgui);
    // Closes an unfinished frame without drawing it.
    if (_inFrame) ImGui::EndFrame();
    // The backends keep their state in the ImGui context, so they shut down before it is
    // destroyed. Each flag skips a backend that never started.
    if (_glBackend) ImGui_ImplOpenGL3_Shutdown();
    if (_sdlBackend) ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(_imgui);
}

bool ImGuiOverlay::HandleSdlEvent(const SDL_Event& event) {
    ImGui::SetCurrentContext(_imgui);
    ImGui_ImplSDL2_ProcessEvent(&event);
    // The capture flags were worked out in the last NewFrame, so the answer reflects the panels as
    // they stood then. ImGui has already received the event, whether or not the overlay claims it.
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
    if (_inFrame) return;
    ImGui::SetCurrentContext(_imgui);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // Set after the SDL backend's turn and before NewFrame reads the mouse. Only the position and
    // the left button are replaced.
    if (_scripted) {
        io.MousePos = ImVec2(_scripted->x, _scripted->y);
        io.MouseDown[0] = _scripted->down;
    }
    ImGui::NewFrame();
    _inFrame = true;
    _windowsThisFrame = 0;
}

void ImGuiOverlay::EndFrame() {
    if (!_inFrame) return;
    ImGui::SetCurrentContext(_imgui);
    while (_openWindows > 0) EndWindow();  // a panel left open would trip ImGui's checks
    // Render also ends the ImGui frame, so it runs even when the window has no drawable area and
    // only the GL drawing is skipped.
    ImGui::Render();
    const PixelSize size = _context->GetWindow().DrawableSize();
    if (size.width > 0 && size.height > 0) ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    _inFrame = false;
}

void ImGuiOverlay::BeginWindow(std::string_view title) {
    if (!_inFrame) return;
    // Panels open stacked down the left edge the first time they appear.
    const float y = 10.0f + 40.0f * static_cast<float>(_windowsThisFrame);
    // The third panel of a frame gets y = 10 + 40 * 2 = 90. ImGui ignores this for a panel it
    // already knows, so one that was dragged stays put.
    ImGui::SetNextWindowPos(ImVec2(10.0f, y), ImGuiCond_FirstUseEver);
    // The result is ignored because ImGui wants an End for each Begin, even when the window is
    // collapsed.
    ImGui::Begin(Terminated(title).c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize);
    ++_openWindows;
    ++_windowsThisFrame;
}

void ImGuiOverlay::EndWindow() {
    // A surplus call is dropped here, as ImGui asserts on an End without its Begin.
    if (!_inFrame || _openWindows == 0) return;
    ImGui::End();
    --_openWindows;
}

bool ImGuiOverlay::Button(std::string_view label) {
    if (!_inFrame) return false;
    return ImGui::Button(Terminated(label).c_str());
}

void ImGuiOverlay::Text(std::string_view text) {
    if (!_inFrame) return;
    // Passing the end pointer means the text needs no terminator, has no length limit and is not
    // read as a format string.
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
}

void ImGuiOverlay::ScrollingLines(const LineSource& lines, float heightInLines) {
    if (!_inFrame) return;
    const float height = heightInLines * ImGui::GetTextLineHeightWithSpacing();
    ImGui::BeginChild("##lines", ImVec2(ImGui::GetFontSize() * 36.0f, height), true);
    // Taken before the lines are added, so it tells where the reader was rather than where the new
    // lines put the end.
    const bool atBottom = ImGui::GetScrollY() >= ImGui::GetScrollMaxY();
    ImGuiListClipper clipper;
    // The clipper asks only for the rows in view, so a long log costs little. It relies on all
    // rows having the same height.
    clipper.Begin(static_cast<int>(lines.LineCount()));
    while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
            const std::string_view line = lines.LineAt(static_cast<std::size_t>(i));
            ImGui::TextUnformatted(line.data(), line.data() + line.size());
        }
    }
    // New lines keep the view at the bottom unless the reader scrolled up.
    if (atBottom) ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
}

bool ImGuiOverlay::InputLine(std::string_view id, std::string& text, LineEditor& editor) {
    if (!_inFrame) return false;
    // Captures nothing, so it converts to the plain function pointer ImGui takes; the editor
    // arrives through UserData instead. ImGui calls it only during InputText, while the reference
    // is still valid.
    const auto keys = [](ImGuiInputTextCallbackData* data) -> int {
        auto& lineEditor = *static_cast<LineEditor*>(data->UserData);
        std::string replacement;
        if (data->EventFlag == ImGuiInputTextFlags_CallbackHistory)
            replacement = lineEditor.HistoryStep(data->EventKey == ImGuiKey_UpArrow ? -1 : 1);
        else if (data->EventFlag == ImGuiInputTextFlags_CallbackCompletion)
            replacement = lineEditor.Complete(std::string_view(data->Buf, static_cast<std::size_t>(data->BufTextLen)));
        else
            return 0;
        // The whole line is replaced and the cursor ends up behind the new text. An empty
        // replacement clears the field.
        data->DeleteChars(0, data->BufTextLen);
        data->InsertChars(0, replacement.c_str());
        return 0;
    };
    constexpr ImGuiInputTextFlags flags =
        ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackHistory | ImGuiInputTextFlags_CallbackCompletion;
    ImGui::SetNextItemWidth(ImGui::GetFontSize() * 36.0f);
    // The text follows the typing, but the result is true only on Enter. Clearing the line after a
    // submit is left to the caller.
    const bool submitted = ImGui::InputText(Terminated(id).c_str(), &text, flags, keys, &editor);
    // The field keeps the keyboard: after a submit, and when the console opens.
    if (submitted || ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere(-1);
    return submitted;
}

}  // namespace engine
