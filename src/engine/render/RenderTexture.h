#pragma once
// An off-screen target: an RGBA8 colour texture (sampled by materials) and a depth buffer.
#include "engine/render/Texture.h"
#include "engine/render/Window.h"

#include <cstdint>
#include <memory>

namespace engine {

class GraphicsContext;
struct GlApi;

class RenderTexture {
public:
    // nullptr (and a log line with the framebuffer status) when the target is incomplete.
    static std::unique_ptr<RenderTexture> Create(const GraphicsContext& context, int width, int height);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    PixelSize Size() const { return {_width, _height}; }
    TextureId ColorTexture() const { return {_colorTexture}; }
    // Every call counts as a use (binding it to draw into or clear it), and so does a resize:
    // a camera that redraws only on change sees from Uses() whether anyone else drew into it.
    std::uint32_t Framebuffer() const {
        ++_uses;
        return _framebuffer;
    }
    std::uint32_t Uses() const { return _uses; }
    // The framebuffer to read pixels back from; not a use.
    std::uint32_t ReadFramebuffer() const { return _framebuffer; }
    // New storage of another size under the same texture and framebuffer names, so materials
    // that sample it keep working; the content starts transparent black. False (size kept)
    // for a size that is not positive.
    bool Resize(int width, int height);

private:
    RenderTexture(const GlApi& gl, int width, int height) : _gl(&gl), _width(width), _height(height) {}

    const GlApi* _gl;
    int _width;
    int _height;
    std::uint32_t _framebuffer = 0;
    std::uint32_t _colorTexture = 0;
    std::uint32_t _depthBuffer = 0;
    mutable std::uint32_t _uses = 0;
};

}  // namespace engine
