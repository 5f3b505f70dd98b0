/*
 * Keeps the GL functions in one macro list that is expanded twice: here into the members of GlApi,
 * and in LoadGlApi into one lookup per member. The table and its loader therefore cannot drift
 * apart, and a new function needs just one new line. LoadGlApi has to succeed with a current
 * context before anything calls through the table, since the members start as null pointers. After
 * that the renderer's code takes the table by const reference and calls it as gl.Clear(...).
 */
#pragma once
// The OpenGL functions the renderer uses, loaded through SDL_GL_GetProcAddress. Every entry
// exists in both GL 3.3 core and GLES 3.0, so one table serves desktop and phone. Internal:
// only the renderer's source files include this.
#include <GL/glcorearb.h>

#include <string_view>

namespace engine {

// X receives the pointer type and the function's name without its "gl" prefix. X(PFNGLCLEARPROC,
// Clear), for example, becomes the member `PFNGLCLEARPROC Clear` in GlApi and a lookup of
// "glClear" in LoadGlApi. The type has to be the one that belongs to the name: the loader uses
// reinterpret_cast, so the compiler does not notice a mismatch. Each line but the last needs its
// closing backslash, and a // comment inside the list would swallow the entries after it. A
// function found in desktop GL alone may come back null on ES, which fails the whole load.
#define ENGINE_GL_FUNCTIONS(X)                                                \
    X(PFNGLGETERRORPROC, GetError)                                            \
    X(PFNGLGETSTRINGPROC, GetString)                                          \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                                      \
    X(PFNGLFINISHPROC, Finish)                                                \
    X(PFNGLENABLEPROC, Enable)                                                \
    X(PFNGLDISABLEPROC, Disable)                                              \
    X(PFNGLVIEWPORTPROC, Viewport)                                            \
    X(PFNGLSCISSORPROC, Scissor)                                              \
    X(PFNGLCLEARPROC, Clear)                                                  \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                        \
    X(PFNGLCOLORMASKPROC, ColorMask)                                          \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                          \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                          \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                          \
    X(PFNGLCULLFACEPROC, CullFace)                                            \
    X(PFNGLFRONTFACEPROC, FrontFace)                                          \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                      \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                        \
    X(PFNGLCREATESHADERPROC, CreateShader)                                    \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                    \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                  \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                      \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                            \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                    \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                  \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                    \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                      \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                    \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                          \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                  \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                        \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                        \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                          \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                          \
    X(PFNGLUNIFORM3FVPROC, Uniform3fv)                                        \
    X(PFNGLUNIFORM4FVPROC, Uniform4fv)                                        \
    X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv)                            \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                            \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                        \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                        \
    X(PFNGLBUFFERDATAPROC, BufferData)                                        \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                  \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                  \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                              \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                              \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                        \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)              \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                      \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                                    \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)                  \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                              \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, RenderbufferStorageMultisample) \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                        \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                      \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                      \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                  \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                        \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                                  \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                  \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                              \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                              \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                    \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)              \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                        \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                            \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                            \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                      \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)

// The table holds plain function pointers and owns nothing, so there is nothing to release. In a
// fresh table, a failed load leaves the entries before the missing function set, and that one and
// those after it null; such a table must not be used for drawing. On some platforms the pointers
// are tied to the context that was current when they were loaded, so a new context calls for a new
// load.
struct GlApi {
// The semicolon belongs to this macro because the list puts nothing between its entries. The
// helper is undefined right after use, while ENGINE_GL_FUNCTIONS stays defined for LoadGlApi to
// expand.
#define ENGINE_GL_MEMBER(type, name) type name = nullptr;
    ENGINE_GL_FUNCTIONS(ENGINE_GL_MEMBER)
#undef ENGINE_GL_MEMBER
};

// Fills every entry from the current context. On failure returns false and sets `missing`
// to the first function the driver did not provide.
bool LoadGlApi(GlApi& gl, std::string_view& missing);

}  // namespace engine
