/*
 * Creates a texture with a single mip level, which the caller then owns and must delete.
 */
#include "engine/render/gl/LinearTexture.h"

#include "engine/render/gl/GlApi.h"

namespace engine {

std::uint32_t CreateLinearTexture(const GlApi& gl, int width, int height, int format, unsigned pixelFormat,
                                  const std::uint8_t* pixels) {
    GLuint id = 0;
    gl.GenTextures(1, &id);
    gl.BindTexture(GL_TEXTURE_2D, id);
    // Rows are tightly packed: a one-byte format 5 pixels wide has 5-byte rows, where GL's default
    // alignment of 4 would step 8.
    if (pixels) gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, pixelFormat, GL_UNSIGNED_BYTE,
                  pixels);
    // GL's default minifying filter needs mipmaps, and without them the texture would be
    // incomplete.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (pixels) gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    return id;
}

}  // namespace engine
