/*
 * Makes an OpenGL context on an SDL window, loads the GL function table for it, and wraps both in
 * an object that owns them. Create does the steps that can fail, so the constructor can already
 * call GL.
 */
#include "engine/render/GraphicsContext.h"

#include "engine/core/Log.h"
#include "engine/render/gl/GlApi.h"

#include <SDL.h>

namespace engine {

std::unique_ptr<GraphicsContext> GraphicsContext::Create(Window& window) {
    const char* const flavorName = window.Config().flavor == GlFlavor::Es30 ? "GLES 3.0" : "OpenGL 3.3 core";
    SDL_GLContext context = SDL_GL_CreateContext(window.Native());
    if (context == nullptr) {
        LogError("[Render | Context] no {} context: {}", flavorName, SDL_GetError());
        return nullptr;
    }
    // Loading comes after the context is made, because SDL makes a new context current and
    // function lookup can depend on that.
    auto gl = std::make_unique<GlApi>();
    std::string_view missing;
    if (!LoadGlApi(*gl, missing)) {
        LogError("[Render | Context] the {} driver lacks {}", flavorName, missing);
        // No GraphicsContext owns the context yet, so it is deleted by hand here.
        SDL_GL_DeleteContext(context);
        return nullptr;
    }
    if (!window.Headless()) SDL_GL_SetSwapInterval(window.Config().vsync ? 1 : 0);
    return std::unique_ptr<GraphicsContext>(new GraphicsContext(window, context, std::move(gl)));
}

GraphicsContext::GraphicsContext(Window& window, void* context, std::unique_ptr<GlApi> gl)
    : _window(&window), _context(context), _gl(std::move(gl)) {
    auto text = [this](GLenum name) {
        // GetString can return null, which std::string must not be given.
        const auto* s = reinterpret_cast<const char*>(_gl->GetString(name));
        return std::string(s ? s : "?");
    };
    _description = text(GL_VENDOR) + "/" + text(GL_RENDERER) + " | " + text(GL_VERSION);
    LogInfo("[Render | Context] {}", _description);
}

GraphicsContext::~GraphicsContext() { SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context)); }

void GraphicsContext::ClearWindow(float r, float g, float b, float a) const {
    const PixelSize size = _window->DrawableSize();
    _gl->BindFramebuffer(GL_FRAMEBUFFER, 0);
    _gl->Viewport(0, 0, size.width, size.height);
    // A clear obeys the depth mask: left off by earlier drawing, it would keep the old depths.
    _gl->DepthMask(GL_TRUE);
    _gl->ClearColor(r, g, b, a);
    _gl->Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GraphicsContext::Present() const { SDL_GL_SwapWindow(_window->Native()); }

void GraphicsContext::Finish() const { _gl->Finish(); }

}  // namespace engine
