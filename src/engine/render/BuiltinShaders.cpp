#include "engine/render/BuiltinShaders.h"

#include "engine/render/Shader.h"

namespace engine {
namespace builtin_shaders {
namespace {
constexpr std::string_view kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 _Model;
uniform mat4 _ViewProj;
uniform mat3 _NormalMatrix;
out vec3 vNormal;
out vec2 vUv;
out vec3 vWorld;
void main() {
    vec4 world = _Model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = _NormalMatrix * aNormal;
    vUv = aUv;
    gl_Position = _ViewProj * world;
}
)";

constexpr std::string_view kLitFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
uniform vec4 _Color;
uniform vec3 _LightDir;
uniform vec3 _LightColor;
uniform vec3 _Ambient;
layout(location = 0) out vec4 fragColor;
void main() {
    float lambert = max(dot(normalize(vNormal), -_LightDir), 0.0);
    fragColor = vec4(_Color.rgb * (_Ambient + _LightColor * lambert), _Color.a);
}
)";

constexpr std::string_view kUnlitFragment = R"(
in vec2 vUv;
uniform vec4 _Color;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = _Color; }
)";

// _PaintRect: world x, z of the canvas's low corner, then 1 / width, 1 / depth.
constexpr std::string_view kPaintedGroundFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
uniform vec4 _Color;
uniform vec3 _LightDir;
uniform vec3 _LightColor;
uniform vec3 _Ambient;
uniform vec4 _PaintRect;
uniform sampler2D _PaintTex;
layout(location = 0) out vec4 fragColor;
void main() {
    vec2 uv = (vWorld.xz - _PaintRect.xy) * _PaintRect.zw;
    vec4 paint = texture(_PaintTex, uv);
    vec3 albedo = _Color.rgb * (1.0 - paint.a) + paint.rgb;
    float lambert = max(dot(normalize(vNormal), -_LightDir), 0.0);
    fragColor = vec4(albedo * (_Ambient + _LightColor * lambert), 1.0);
}
)";

// _Rect: centre in canvas uv, then half size in uv. The quad spans [-1, 1].
constexpr std::string_view kSplatVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform vec4 _Rect;
out vec2 vLocal;
void main() {
    vLocal = aPosition.xy;
    vec2 uv = _Rect.xy + aPosition.xy * _Rect.zw;
    gl_Position = vec4(uv * 2.0 - 1.0, 0.0, 1.0);
}
)";

// A lumpy rim makes a splat rather than a disc; _Seed turns the lumps per stamp.
constexpr std::string_view kSplatFragment = R"(
in vec2 vLocal;
uniform vec4 _SplatColor;
uniform float _Seed;
layout(location = 0) out vec4 fragColor;
void main() {
    float r = length(vLocal);
    float angle = atan(vLocal.y, vLocal.x);
    float rim = 0.82 + 0.1 * sin(angle * 5.0 + _Seed) + 0.05 * sin(angle * 11.0 - _Seed * 1.7);
    float coverage = 1.0 - smoothstep(rim - 0.06, rim, r);
    fragColor = vec4(_SplatColor.rgb, _SplatColor.a * coverage);
}
)";

// One triangle covering the target, made from the vertex id: no vertex buffer needed.
constexpr std::string_view kFullScreenVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr std::string_view kFullScreenFragment = R"(
in vec2 vUv;
uniform sampler2D _MainTex;
uniform vec4 _Color;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = texture(_MainTex, vUv) * _Color; }
)";

constexpr std::string_view kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 _ViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = _ViewProj * vec4(aPosition, 1.0);
}
)";

constexpr std::string_view kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    float r = length(vUv * 2.0 - 1.0);
    fragColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.7, 1.0, r)));
}
)";
}  // namespace

ShaderBodies Lit() { return {kMeshVertex, kLitFragment}; }
ShaderBodies Unlit() { return {kMeshVertex, kUnlitFragment}; }
ShaderBodies PaintedGround() { return {kMeshVertex, kPaintedGroundFragment}; }
ShaderBodies Splat() { return {kSplatVertex, kSplatFragment}; }
ShaderBodies FullScreen() { return {kFullScreenVertex, kFullScreenFragment}; }
ShaderBodies Particle() { return {kParticleVertex, kParticleFragment}; }

}  // namespace builtin_shaders

BuiltinShaders::~BuiltinShaders() = default;

bool BuiltinShaders::Compile(const GraphicsContext& context) {
    auto make = [&context](const char* name, ShaderBodies bodies) {
        return Shader::Create(context, name, bodies.vertex, bodies.fragment);
    };
    lit = make("Lit", builtin_shaders::Lit());
    unlit = make("Unlit", builtin_shaders::Unlit());
    paintedGround = make("PaintedGround", builtin_shaders::PaintedGround());
    splat = make("Splat", builtin_shaders::Splat());
    fullScreen = make("FullScreen", builtin_shaders::FullScreen());
    particle = make("Particle", builtin_shaders::Particle());
    return lit && unlit && paintedGround && splat && fullScreen && particle;
}

}  // namespace engine
