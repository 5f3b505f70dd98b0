#pragma once
// A linked GPU program. Vertex inputs use fixed locations (0 position, 1 normal, 2 uv,
// 3 colour); the renderer's own uniforms are looked up once at link time.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class GraphicsContext;
struct GlApi;

// Uniform locations the renderer sets on every draw; -1 when a shader does not use one.
struct BuiltinUniforms {
    int model = -1;         // mat4 _Model (one draw per mesh)
    int models = -1;        // mat4 _Models[kMaxInstances], indexed by gl_InstanceID (instanced)
    int viewProj = -1;      // mat4 _ViewProj
    int normalMatrix = -1;  // mat3 _NormalMatrix
    int lightDir = -1;      // vec3 _LightDir (direction the light travels, world space)
    int lightColor = -1;    // vec3 _LightColor
    int ambient = -1;       // vec3 _Ambient (from above, for the soft shaders)
    int ambientGround = -1; // vec3 _AmbientGround (from below)
    int cameraPos = -1;     // vec3 _CameraPos (world space)
};

class Shader {
public:
    // The length of "_Models": how many instances one draw takes at most.
    static constexpr int kMaxInstances = 32;

    // nullptr and one log line carrying the driver's message when a stage does not compile
    // or the program does not link.
    static std::unique_ptr<Shader> Create(const GraphicsContext& context, std::string name,
                                          std::string_view vertexBody, std::string_view fragmentBody);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    const std::string& Name() const { return _name; }
    int UniformLocation(const char* name) const;
    const BuiltinUniforms& Builtins() const { return _builtins; }
    std::uint32_t Program() const { return _program; }

private:
    Shader(const GlApi& gl, std::string name, std::uint32_t program);

    const GlApi* _gl;
    std::string _name;
    std::uint32_t _program;
    BuiltinUniforms _builtins;
};

}  // namespace engine
