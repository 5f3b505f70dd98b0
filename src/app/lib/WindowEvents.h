#pragma once
// One frame's window events: input to the Input queue (unless the developer overlay claims
// it), focus and minimising to the engine's focus and pause changes, resizes to the screen.
#include <string>

namespace engine {
class Engine;
class ImGuiOverlay;
class Input;
class ScreenInfo;
class Window;
}  // namespace engine

namespace app {

struct WindowEventTargets {
    engine::Window& window;
    engine::Engine& engine;
    engine::Input& input;
    engine::ScreenInfo& screen;
    engine::ImGuiOverlay* overlay = nullptr;
    const std::string& safeArea;
};

// False once the window was asked to close.
bool PumpWindowEvents(const WindowEventTargets& targets);

}  // namespace app
