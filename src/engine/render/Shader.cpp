/*
 * Turns a vertex and a fragment body into a linked GL program. Shader::Create completes each body
 * for the context's flavor, compiles it with CompileStage and links the two; only a linked program
 * reaches the constructor, which looks up the built-in uniforms. Every failure is logged, releases
 * the GL objects made so far and yields nullptr. A Shader owns its program but borrows the GlApi,
 * which must outlive it.
 */
#include "engine/render/Shader.h"

#include "engine/core/Log.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/ShaderSource.h"
#include "engine/render/gl/GlApi.h"

#include <string>

namespace engine {
namespace {
// The driver's log with its trailing newlines trimmed, so it fits one log line.
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '\0')) text.pop_back();
    // Newlines inside the log become spaces: "a\nb\n" ends up as "a b".
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

// Returns the shader object, or 0 with the driver's log in `error`; 0 is never a valid shader
// name. On success the caller must delete the shader.
GLuint CompileStage(const GlApi& gl, GLenum type, const std::string& source, std::string& error) {
    const GLuint shader = gl.CreateShader(type);
    const char* text = source.c_str();
    // With null lengths GL reads up to the terminator, which c_str() guarantees. GL copies the
    // text, so `source` need not outlive the call.
    gl.ShaderSource(shader, 1, &text, nullptr);
    gl.CompileShader(shader);
    GLint ok = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    GLint length = 0;
    gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating null, which Trimmed strips again; a length of 0
    // leaves the error empty.
    error.assign(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) gl.GetShaderInfoLog(shader, length, nullptr, error.data());
    error = Trimmed(std::move(error));
    gl.DeleteShader(shader);
    return 0;
}
}  // namespace

std::unique_ptr<Shader> Shader::Create(const GraphicsContext& context, std::string name,
                                       std::string_view vertexBody, std::string_view fragmentBody) {
    const GlApi& gl = context.Gl();
    std::string error;
    const GLuint vs = CompileStage(gl, GL_VERTEX_SHADER,
                                   ComposeShaderSource(context.Flavor(), ShaderStage::Vertex, vertexBody), error);
    if (vs == 0) {
        LogError("[Render | Shader] '{}' vertex stage does not compile: {}", name, error);
        return nullptr;
    }
    const GLuint fs = CompileStage(
        gl, GL_FRAGMENT_SHADER, ComposeShaderSource(context.Flavor(), ShaderStage::Fragment, fragmentBody), error);
    if (fs == 0) {
        LogError("[Render | Shader] '{}' fragment stage does not compile: {}", name, error);
        // The vertex stage has already compiled and nothing else holds it, so it would leak here.
        gl.DeleteShader(vs);
        return nullptr;
    }
    const GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vs);
    gl.AttachShader(program, fs);
    gl.LinkProgram(program);
    gl.DeleteShader(vs);  // flagged; freed with the program
    gl.DeleteShader(fs);
    GLint ok = GL_FALSE;
    // Two stages that compile can still fail to link, for example when a varying's type differs
    // between them.
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        gl.GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        error.assign(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
        if (length > 0) gl.GetProgramInfoLog(program, length, nullptr, error.data());
        LogError("[Render | Shader] '{}' does not link: {}", name, Trimmed(std::move(error)));
        // Also frees both stages, which were flagged for deletion while attached.
        gl.DeleteProgram(program);
        return nullptr;
    }
    return std::unique_ptr<Shader>(new Shader(gl, std::move(name), program));
}

// Takes ownership of an already linked program: locations are assigned at link time and then stay
// fixed, so one lookup here serves every draw. A uniform the program does not use gets -1, which
// GL's uniform setters silently ignore, so a shader need not declare them all.
Shader::Shader(const GlApi& gl, std::string name, std::uint32_t program)
    : _gl(&gl), _name(std::move(name)), _program(program) {
    _builtins.model = UniformLocation("_Model");
    _builtins.models = UniformLocation("_Models");
    _builtins.viewProj = UniformLocation("_ViewProj");
    _builtins.normalMatrix = UniformLocation("_NormalMatrix");
    _builtins.lightDir = UniformLocation("_LightDir");
    _builtins.lightColor = UniformLocation("_LightColor");
    _builtins.ambient = UniformLocation("_Ambient");
    _builtins.ambientGround = UniformLocation("_AmbientGround");
    _builtins.cameraPos = UniformLocation("_CameraPos");
}

// The GL context must still be current here.
Shader::~Shader() { _gl->DeleteProgram(_program); }

// Asks the driver on each call, so keep the result for a uniform set often.
int Shader::UniformLocation(const char* name) const { return _gl->GetUniformLocation(_program, name); }

}  // namespace engine
