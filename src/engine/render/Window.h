#pragma once
// An SDL2 window that carries an OpenGL context: portrait and phone-shaped by default,
// resizable and high-DPI aware. Headless runs use SDL's off-screen driver (EGL, no display
// server) with the same renderer.
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

enum class GlFlavor : std::uint8_t { Desktop33, Es30 };

struct WindowConfig {
    int width = 540;
    int height = 960;
    std::string title = "Tumbleroo";
    bool headless = false;  // SDL's off-screen video driver instead of a display
    GlFlavor flavor = GlFlavor::Desktop33;
    bool vsync = true;      // ignored when headless
};

struct PixelSize {
    int width = 0;
    int height = 0;
};

class Window {
public:
    // nullptr (and one log line with SDL's message) when SDL video or the window fails.
    static std::unique_ptr<Window> Create(const WindowConfig& config);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    PixelSize Size() const;          // in screen units
    PixelSize DrawableSize() const;  // in pixels (differs from Size on high-DPI screens)
    bool Headless() const { return _config.headless; }
    const WindowConfig& Config() const { return _config; }
    SDL_Window* Native() const { return _window; }

private:
    Window(SDL_Window* window, WindowConfig config) : _window(window), _config(std::move(config)) {}

    SDL_Window* _window;
    WindowConfig _config;
};

}  // namespace engine
