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

    PixelSize Size() const { return {width_, height_}; }
    TextureId ColorTexture() const { return {colorTexture_}; }
    std::uint32_t Framebuffer() const { return framebuffer_; }

private:
    RenderTexture(const GlApi& gl, int width, int height) : gl_(&gl), width_(width), height_(height) {}

    const GlApi* gl_;
    int width_;
    int height_;
    std::uint32_t framebuffer_ = 0;
    std::uint32_t colorTexture_ = 0;
    std::uint32_t depthBuffer_ = 0;
};

}  // namespace engine
