/*
 * Builds, resizes and frees an off-screen target made of one framebuffer, one colour texture and
 * one depth renderbuffer. Create hands out only a target the driver reports complete. Resize then
 * swaps the storage behind the same GL names, so the attachments made in Create stay valid. The
 * stored GlApi pointer is used up to the destructor, so it must outlive the target.
 */
#include "engine/render/RenderTexture.h"

#include "engine/core/Log.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/LinearTexture.h"

namespace engine {

std::unique_ptr<RenderTexture> RenderTexture::Create(const GraphicsContext& context, int width, int height) {
    if (width <= 0 || height <= 0) {
        LogError("[Render | RenderTexture] invalid size {}x{}", width, height);
        return nullptr;
    }
    const GlApi& gl = context.Gl();
    // Owned from here on, so the early return below frees the GL objects through the destructor;
    // make_unique cannot reach the private constructor.
    std::unique_ptr<RenderTexture> rt(new RenderTexture(gl, width, height));
    rt->_colorTexture = CreateLinearTexture(gl, width, height, GL_RGBA8, GL_RGBA, nullptr);
    gl.GenRenderbuffers(1, &rt->_depthBuffer);
    gl.BindRenderbuffer(GL_RENDERBUFFER, rt->_depthBuffer);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    gl.GenFramebuffers(1, &rt->_framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, rt->_framebuffer);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, rt->_colorTexture, 0);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rt->_depthBuffer);
    const GLenum status = gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        LogError("[Render | RenderTexture] {}x{} target incomplete (status 0x{:x})", width, height, status);
        return nullptr;
    }
    return rt;
}

bool RenderTexture::Resize(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    if (width == _width && height == _height) return true;
    _width = width;
    _height = height;
    // Nothing has changed above this line, so a same-size call neither clears the image nor counts
    // as a use.
    ++_uses;
    _gl->BindTexture(GL_TEXTURE_2D, _colorTexture);
    _gl->TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    _gl->BindTexture(GL_TEXTURE_2D, 0);
    _gl->BindRenderbuffer(GL_RENDERBUFFER, _depthBuffer);
    _gl->RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    _gl->BindRenderbuffer(GL_RENDERBUFFER, 0);
    _gl->BindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    // glClear obeys the write masks; one left off by an earlier draw would leave the new storage
    // undefined.
    _gl->ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    _gl->DepthMask(GL_TRUE);
    _gl->ClearColor(0, 0, 0, 0);
    _gl->Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    _gl->BindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

RenderTexture::~RenderTexture() {
    _gl->DeleteFramebuffers(1, &_framebuffer);
    _gl->DeleteRenderbuffers(1, &_depthBuffer);
    _gl->DeleteTextures(1, &_colorTexture);
}

}  // namespace engine
