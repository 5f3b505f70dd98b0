#pragma once
// A 2D texture sampled linearly and clamped at its edges: what render targets, UI sprites and
// video frames all use.
#include <cstdint>

namespace engine {

struct GlApi;

// Made with `format` storage (GL_RGBA8, GL_R8, ...) and, when `pixels` is set, filled from
// tightly packed `pixelFormat` bytes (GL_RGBA, GL_RED, ...); left unbound. 0 when GL gives no name.
std::uint32_t CreateLinearTexture(const GlApi& gl, int width, int height, int format, unsigned pixelFormat,
                                  const std::uint8_t* pixels);

}  // namespace engine
