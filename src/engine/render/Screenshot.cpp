/*
 * Copies GL pixels into a PixelBuffer and moves such buffers to and from PNG files through stb.
 * SaveScreenshot chains ReadPixels and WritePng; ReadPng goes the other way. All of them keep four
 * bytes per pixel with no padding between rows, which is what the index and stride arithmetic
 * relies on.
 */
#include "engine/render/Screenshot.h"

#include "engine/core/Log.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/gl/GlApi.h"

// libstb carries the implementations; only the declarations are needed here.
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>

namespace engine {

std::array<std::uint8_t, 4> PixelBuffer::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    // Row-major index times four bytes: in an image 4 wide, (1, 2) starts at (2 * 4 + 1) * 4 = 36.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

// Returns before touching `out` when the size is empty, but after a GL error `out` is already
// resized and not flipped, so use it only on true. Framebuffer 0 is left bound either way; a
// caller drawing into another target must bind it again.
bool ReadPixels(const GraphicsContext& context, const RenderTexture* source, PixelBuffer& out) {
    const GlApi& gl = context.Gl();
    const PixelSize size = source ? source->Size() : context.GetWindow().DrawableSize();
    if (size.width <= 0 || size.height <= 0) {
        LogError("[Render | Screenshot] nothing to read ({}x{})", size.width, size.height);
        return false;
    }
    out.width = size.width;
    out.height = size.height;
    const std::size_t row = static_cast<std::size_t>(size.width) * 4;
    out.rgba.resize(row * static_cast<std::size_t>(size.height));
    // Bounded, so a GetError that keeps reporting errors cannot hang the loop.
    for (int i = 0; i < 8 && gl.GetError() != GL_NO_ERROR; ++i) {
    }  // earlier errors are not this read's
    gl.BindFramebuffer(GL_FRAMEBUFFER, source ? source->ReadFramebuffer() : 0);
    // Rows must be exactly `row` bytes apart; an alignment of 8 would pad a 3-pixel row from 12 to
    // 16 bytes and overrun the buffer.
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(0, 0, size.width, size.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (const GLenum error = gl.GetError(); error != GL_NO_ERROR) {
        LogError("[Render | Screenshot] reading {}x{} pixels failed (GL error 0x{:x})", size.width, size.height, error);
        return false;
    }
    std::vector<std::uint8_t> swap(row);
    // Swaps rows from both ends towards the middle: with height 5, 0 and 4, then 1 and 3, while
    // row 2 stays.
    for (int y = 0; y < size.height / 2; ++y) {
        std::uint8_t* top = out.rgba.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* bottom = out.rgba.data() + static_cast<std::size_t>(size.height - 1 - y) * row;
        std::memcpy(swap.data(), top, row);
        std::memcpy(top, bottom, row);
        std::memcpy(bottom, swap.data(), row);
    }
    return true;
}

bool WritePng(const PixelBuffer& image, const std::string& path) {
    // Empty() comes first, so a negative size never reaches the unsigned multiplication.
    if (image.Empty() || image.rgba.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        LogError("[Render | Screenshot] no image to write to {}", path);
        return false;
    }
    if (stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) == 0) {
        LogError("[Render | Screenshot] could not write {}", path);
        return false;
    }
    return true;
}

PixelBuffer ReadPng(const std::string& path) {
    PixelBuffer image;
    int channels = 0;
    // The final 4 makes stb expand any file to RGBA; `channels` receives the file's own count.
    stbi_uc* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 4);
    if (data == nullptr) {
        LogError("[Render | Screenshot] could not read {}: {}", path, stbi_failure_reason());
        return {};
    }
    image.rgba.assign(data, data + static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
    stbi_image_free(data);
    return image;
}

bool SaveScreenshot(const GraphicsContext& context, const std::string& path, const RenderTexture* source) {
    PixelBuffer image;
    // A failed read short-circuits, so no file is written.
    return ReadPixels(context, source, image) && WritePng(image, path);
}

}  // namespace engine
