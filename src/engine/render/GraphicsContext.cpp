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
    auto gl = std::make_unique<GlApi>();
    std::string_view missing;
    if (!LoadGlApi(*gl, missing)) {
        LogError("[Render | Context] the {} driver lacks {}", flavorName, missing);
        SDL_GL_DeleteContext(context);
        return nullptr;
    }
    if (!window.Headless()) SDL_GL_SetSwapInterval(window.Config().vsync ? 1 : 0);
    return std::unique_ptr<GraphicsContext>(new GraphicsContext(window, context, std::move(gl)));
}

GraphicsContext::GraphicsContext(Window& window, void* context, std::unique_ptr<GlApi> gl)
    : window_(&window), context_(context), gl_(std::move(gl)) {
    auto text = [this](GLenum name) {
        const auto* s = reinterpret_cast<const char*>(gl_->GetString(name));
        return std::string(s ? s : "?");
    };
    description_ = text(GL_VENDOR) + "/" + text(GL_RENDERER) + " | " + text(GL_VERSION);
    LogInfo("[Render | Context] {}", description_);
}

GraphicsContext::~GraphicsContext() { SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_)); }

void GraphicsContext::ClearWindow(float r, float g, float b, float a) const {
    const PixelSize size = window_->DrawableSize();
    gl_->BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl_->Viewport(0, 0, size.width, size.height);
    gl_->DepthMask(GL_TRUE);
    gl_->ClearColor(r, g, b, a);
    gl_->Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GraphicsContext::Present() const { SDL_GL_SwapWindow(window_->Native()); }

void GraphicsContext::Finish() const { gl_->Finish(); }

}  // namespace engine
