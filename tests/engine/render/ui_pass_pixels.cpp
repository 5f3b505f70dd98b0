// Pixel reads for the UI pass tests.
#include "ui_pass_pixels.h"

#include "engine/render/Screenshot.h"

namespace ui_pass_test {

// Flips y, since the top row is stored first: in a 120x200 frame, (0, 0) is in row 199, at byte
// 95520. Outside the frame the result is all zeros, which does not match the background.
Rgba Pixels::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const std::size_t i = (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

// On failure `out` keeps its former content.
bool ReadWindowPixels(const engine::GraphicsContext& context, Pixels& out) {
    engine::PixelBuffer image;
    if (!engine::ReadPixels(context, nullptr, image)) return false;
    out = {image.width, image.height, std::move(image.rgba)};
    return true;
}

bool WriteTestPng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rows) {
    return engine::WritePng(engine::PixelBuffer{width, height, rows}, path);
}

}  // namespace ui_pass_test
