#pragma once
// Pixels read back for the UI pass tests, kept apart from the UI headers (see the fixture).
#include "engine/core/Math.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace engine {
class GraphicsContext;
}

namespace ui_pass_test {

inline constexpr int kWidth = 120;
inline constexpr int kHeight = 200;
inline constexpr engine::Color kBackground{0, 0, 1, 1};

using Rgba = std::array<std::uint8_t, 4>;

// RGBA8, x and y from the bottom-left, as the UI places things.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // top row first
    Rgba At(int x, int y) const;
};
bool ReadWindowPixels(const engine::GraphicsContext& context, Pixels& out);
// `rows` top to bottom, RGBA8.
bool WriteTestPng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rows);

inline bool Near(Rgba px, int r, int g, int b, int tolerance = 3) {
    return std::abs(px[0] - r) <= tolerance && std::abs(px[1] - g) <= tolerance && std::abs(px[2] - b) <= tolerance;
}
inline bool IsBackground(Rgba px) { return Near(px, 0, 0, 255); }
inline std::string Describe(Rgba px) {
    return "(" + std::to_string(px[0]) + "," + std::to_string(px[1]) + "," + std::to_string(px[2]) + ")";
}

}  // namespace ui_pass_test
