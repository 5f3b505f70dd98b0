/*
 * Opens the SDL window that the GL context will use and measures it. Create starts SDL video, sets
 * the GL attributes, then makes the window; a failure undoes what was started and returns nullptr.
 * The destructor closes the window before releasing SDL video.
 */
#include "engine/render/Window.h"

#include "engine/core/Log.h"

#include <SDL.h>

namespace engine {
namespace {
// Must run after SDL video starts and before SDL_CreateWindow, which picks the window's pixel
// format from these values. Es30 asks for an ES 3.0 context, Desktop33 for a 3.3 core one.
void RequestGlAttributes(GlFlavor flavor) {
    const bool es = flavor == GlFlavor::Es30;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}
}  // namespace

std::unique_ptr<Window> Window::Create(const WindowConfig& config) {
    // A hint rather than the environment, so a headless run never depends on the caller's shell.
    if (config.headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        LogError("[Render | Window] SDL video could not start: {}", SDL_GetError());
        return nullptr;
    }
    RequestGlAttributes(config.flavor);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.headless) flags |= SDL_WINDOW_HIDDEN;
    SDL_Window* window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          config.width, config.height, flags);
    if (window == nullptr) {
        LogError("[Render | Window] the {}x{} window could not be created: {}", config.width, config.height,
                 SDL_GetError());
        // Balances the SDL_InitSubSystem above, which SDL counts per call; no Window exists yet
        // whose destructor could do it. The log line comes first so that it reads the error of
        // SDL_CreateWindow.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return std::unique_ptr<Window>(new Window(window, config));
}

Window::~Window() {
    SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

PixelSize Window::Size() const {
    PixelSize s;
    SDL_GetWindowSize(_window, &s.width, &s.height);
    return s;
}

PixelSize Window::DrawableSize() const {
    PixelSize s;
    SDL_GL_GetDrawableSize(_window, &s.width, &s.height);
    if (s.width <= 0 || s.height <= 0) s = Size();  // the off-screen driver may not report one
    return s;
}

}  // namespace engine
