#pragma once
// Reading rendered pixels back and writing them as PNG (stb_image_write).
#include "engine/core/Math.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class GraphicsContext;
class RenderTexture;

// RGBA8, top row first (as image files and screens are read). Not "Image": that is the
// UI toolkit's image component.
struct PixelBuffer {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool Empty() const { return width <= 0 || height <= 0; }
    // x from the left, y from the top.
    std::array<std::uint8_t, 4> Pixel(int x, int y) const;
};

// Reads the window's framebuffer (source == nullptr) or a render texture. GL rows come
// bottom-up; they are flipped here.
bool ReadPixels(const GraphicsContext& context, const RenderTexture* source, PixelBuffer& out);
bool WritePng(const PixelBuffer& image, const std::string& path);
// Empty image (and a log line) when the file is missing or not an image.
PixelBuffer ReadPng(const std::string& path);
bool SaveScreenshot(const GraphicsContext& context, const std::string& path, const RenderTexture* source = nullptr);

}  // namespace engine
