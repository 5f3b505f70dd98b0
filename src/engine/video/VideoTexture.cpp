/*
 * Keeps the texture's id, size and context together: Create sets them only once GL has accepted
 * the texture, Upload relies on them, and Release clears them. An id of 0 means no texture and
 * turns Upload into a no-op.
 */
#include "engine/video/VideoTexture.h"

#include "engine/core/Log.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/LinearTexture.h"

namespace engine {

bool VideoTexture::Create(const GraphicsContext& context, int width, int height) {
    if (_id != 0 && _context == &context && _width == width && _height == height) return true;
    Release();
    const GlApi& gl = context.Gl();
    const GLuint id = CreateLinearTexture(gl, width, height, GL_RGBA8, GL_RGBA, nullptr);
    if (const GLenum error = gl.GetError(); error != GL_NO_ERROR || id == 0) {
        LogError("[Video | VideoTexture] a {}x{} texture could not be made (GL error 0x{:x})", width, height, error);
        // An id may exist even though an error was reported, so it is deleted here.
        if (id != 0) gl.DeleteTextures(1, &id);
        return false;
    }
    _context = &context;
    _id = id;
    _width = width;
    _height = height;
    return true;
}

void VideoTexture::Upload(const std::uint8_t* rgba) const {
    if (_id == 0 || rgba == nullptr) return;
    const GlApi& gl = _context->Gl();
    gl.BindTexture(GL_TEXTURE_2D, _id);
    // RGBA rows are width * 4 bytes, so an alignment of 4 never implies padding: width 3 gives 12.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    gl.BindTexture(GL_TEXTURE_2D, 0);
}

void VideoTexture::Release() {
    // Deleting goes through the stored context, which must therefore outlive the texture.
    if (_id != 0 && _context != nullptr) _context->Gl().DeleteTextures(1, &_id);
    _id = 0;
    _context = nullptr;
    _width = _height = 0;
}

}  // namespace engine
