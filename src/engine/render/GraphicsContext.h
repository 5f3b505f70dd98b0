#pragma once
// An OpenGL 3.3 core (or GLES 3.0) context on a Window, with its function table loaded.
// Every GPU resource is created through it and must be released before it goes away.
#include "engine/render/Window.h"

#include <memory>
#include <string>

namespace engine {

struct GlApi;

class GraphicsContext {
public:
    // nullptr (and one log line with the driver's message) when no context can be made.
    static std::unique_ptr<GraphicsContext> Create(Window& window);
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    const GlApi& Gl() const { return *_gl; }
    GlFlavor Flavor() const { return _window->Config().flavor; }
    bool IsEs() const { return Flavor() == GlFlavor::Es30; }
    Window& GetWindow() const { return *_window; }
    // "Mesa/llvmpipe (LLVM 15.0.6, 256 bits) | OpenGL 4.5 (Core Profile) Mesa 22.3.6", for logs.
    const std::string& Description() const { return _description; }
    // Clears the window's framebuffer (colour and depth), for frames no camera covers.
    void ClearWindow(float r, float g, float b, float a) const;
    // Shows the frame drawn into the window's framebuffer.
    void Present() const;
    // Waits until the GPU (or llvmpipe) has drawn everything issued so far; for timing.
    void Finish() const;

private:
    GraphicsContext(Window& window, void* context, std::unique_ptr<GlApi> gl);

    Window* _window;
    void* _context;  // SDL_GLContext
    std::unique_ptr<GlApi> _gl;
    std::string _description;
};

}  // namespace engine
