#include "engine/render/BuiltinShaders.h"

#include "engine/render/Shader.h"

#include <array>
#include <cstddef>
#include <string>
#include <utility>

namespace engine {
namespace builtin_shaders {
namespace {
// Meshes draw instanced: one model matrix per instance (a single draw is one instance).
// The normal goes through the cofactor matrix, the inverse-transpose up to a scale that
// the fragment stages' normalize() removes, so no normal matrix needs uploading.
constexpr std::string_view kMeshInputs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 _Models[32];
uniform mat4 _ViewProj;
vec3 WorldNormal(mat3 m) {
    mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    return cofactor * aNormal * sign(dot(m[0], cofactor[0]));
}
)";

// The text of its parts one after the other, made once at compile time.
template <const std::string_view&... Parts>
struct Joined {
    static constexpr auto kChars = [] {
        std::array<char, (Parts.size() + ...)> chars{};
        std::size_t at = 0;
        for (std::string_view part : {Parts...})
            for (char c : part) chars[at++] = c;
        return chars;
    }();
    static constexpr std::string_view kText{kChars.data(), kChars.size()};
};

constexpr std::string_view kMeshMain = R"(
out vec3 vNormal;
out vec2 vUv;
out vec3 vWorld;
void main() {
    mat4 model = _Models[gl_InstanceID];
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = WorldNormal(mat3(model));
    vUv = aUv;
    gl_Position = _ViewProj * world;
}
)";
constexpr std::string_view kMeshVertex = Joined<kMeshInputs, kMeshMain>::kText;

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

// Soft: the game's look. Wrapped diffuse (the terminator is soft and the shadowed side keeps
// some light), ambient blended from the ground colour below to the sky colour above, and
// optional gloss and rim. _Gloss and _Rim are 0 unless a material sets them.
// SOFT_GLOSS and SOFT_RIM (defined 0 or 1 in front) keep the highlight and the rim in the
// program: a software rasteriser runs both sides of a branch for every pixel, so a material
// without them draws with a variant that leaves them out (same pixels, far less work).
//
// AddHighlights: the highlight and the rim, put in front of both kinds of soft shading (the
// smooth and the faceted), from n.v, n.L and v.L (v the unit way to the eye): n.h for h = normalize(v - L) without forming h, as |v - L|^2 = 2 - 2 v.L for
// unit v and L. No branch round the highlight: a software rasteriser pays for both sides
// anyway, and the masking costs more than the term; below n.h = 0.5 it adds under half a step
// of colour.
constexpr std::string_view kSoftHighlights = R"(
vec3 AddHighlights(vec3 colour, vec3 specular, float nv, float nl, float vl, float gloss, float rim) {
#if SOFT_GLOSS
    float g = max(gloss, 0.0);
    float nh = (nv - nl) * inversesqrt(2.0 - 2.0 * vl);
    colour += specular * (pow(max(nh, 0.0), 10.0 + 70.0 * g) * g);
#endif
#if SOFT_RIM
    if (rim > 0.0) {
        float edge = 1.0 - max(nv, 0.0);
        colour += vec3(edge * edge * edge * rim);
    }
#endif
    return colour;
}
)";

constexpr std::string_view kSoftShading = R"(
flat in vec3 vLightDir;
flat in vec3 vLightColor;
flat in vec3 vAmbient;
flat in vec3 vAmbientGround;
flat in vec3 vCameraPos;
flat in vec4 vColor;
flat in vec2 vGlossRim;
vec3 Shade(vec3 albedo, vec3 n, vec3 world, float gloss) {
    float nl = dot(n, vLightDir);
    float diffuse = clamp((0.4 - nl) / 1.4, 0.0, 1.0);
    vec3 ambient = mix(vAmbientGround, vAmbient, n.y * 0.5 + 0.5);
    vec3 colour = albedo * (ambient + vLightColor * diffuse);
#if SOFT_GLOSS || SOFT_RIM
    vec3 toEye = vCameraPos - world;
    float inverseDistance = inversesqrt(dot(toEye, toEye));
    colour = AddHighlights(colour, vLightColor * 0.6, dot(n, toEye) * inverseDistance, nl,
                           dot(toEye, vLightDir) * inverseDistance, gloss, vGlossRim.y);
#endif
    return colour;
}
)";

// The per-draw values both soft vertex stages read.
constexpr std::string_view kSoftUniforms = R"(
uniform vec3 _LightDir;
uniform vec3 _LightColor;
uniform vec3 _Ambient;
uniform vec3 _AmbientGround;
uniform vec3 _CameraPos;
uniform vec4 _Color;
uniform float _Gloss;
uniform float _Rim;
uniform vec4 _PaintRect;
)";

// The soft shaders' vertex stage: the mesh one, and the per-draw values the pixels use
// passed flat (on a software rasteriser a uniform costs a guarded load per block of pixels).
constexpr std::string_view kSoftMain = R"(
out vec3 vNormal;
out vec2 vUv;
out vec3 vWorld;
flat out vec3 vLightDir;
flat out vec3 vLightColor;
flat out vec3 vAmbient;
flat out vec3 vAmbientGround;
flat out vec3 vCameraPos;
flat out vec4 vColor;
flat out vec2 vGlossRim;
flat out vec4 vPaintRect;
void main() {
    mat4 model = _Models[gl_InstanceID];
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = WorldNormal(mat3(model));
    vUv = aUv;
    vLightDir = _LightDir;
    vLightColor = _LightColor;
    vAmbient = _Ambient;
    vAmbientGround = _AmbientGround;
    vCameraPos = _CameraPos;
    vColor = _Color;
    vGlossRim = vec2(_Gloss, _Rim);
    vPaintRect = _PaintRect;
    gl_Position = _ViewProj * world;
}
)";
constexpr std::string_view kSoftVertex = Joined<kMeshInputs, kSoftUniforms, kSoftMain>::kText;

constexpr std::string_view kSoftFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(Shade(vColor.rgb, normalize(vNormal), vWorld, vGlossRim.x), vColor.a); }
)";

// Soft over the paint canvas (as PaintedGround): fresh paint is a little glossier, wet. The
// canvas's coverage is sharpened round one half, so a modest canvas still gives smooth, crisp
// paint edges when magnified (the filtered coverage reads like a distance field).
constexpr std::string_view kSoftGroundFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
flat in vec4 vPaintRect;
uniform sampler2D _PaintTex;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 paint = texture(_PaintTex, (vWorld.xz - vPaintRect.xy) * vPaintRect.zw);
    float cover = smoothstep(0.3, 0.6, paint.a);
    vec3 albedo = mix(vColor.rgb, paint.rgb * (1.0 / max(paint.a, 0.004)), cover);  // one division, not three
    fragColor = vec4(Shade(albedo, normalize(vNormal), vWorld, vGlossRim.x + 0.35 * cover), 1.0);
}
)";

// The soft shaders on a faceted mesh (each triangle's three normals alike): the normal and
// the diffuse and ambient light are the triangle's, worked out per vertex and passed flat,
// and what is linear in the position (the way to the eye, its products with the normal and
// the light) interpolates exactly. The same pixels as Shade, far less work. The canvas uv
// is still made per pixel from the position: the sampler rounds it to a fraction of a texel,
// and the other way round would round differently at the paint's sharp edges.
constexpr std::string_view kSoftFacetedMain = R"(
flat out vec3 vLight;     // ambient + diffuse
flat out vec4 vLit;       // the material's colour lit so, its alpha
flat out vec3 vSpecular;  // the highlight's colour at full strength
flat out vec3 vTerms;     // n.L, gloss, rim
out vec3 vToEye;
out vec2 vEye;            // n.toEye, toEye.L
out vec2 vWorldXZ;
flat out vec4 vPaintRect;
void main() {
    mat4 model = _Models[gl_InstanceID];
    vec4 world = model * vec4(aPosition, 1.0);
    vec3 n = normalize(WorldNormal(mat3(model)));
    float nl = dot(n, _LightDir);
    float diffuse = clamp((0.4 - nl) / 1.4, 0.0, 1.0);
    vLight = mix(_AmbientGround, _Ambient, n.y * 0.5 + 0.5) + _LightColor * diffuse;
    vLit = vec4(_Color.rgb * vLight, _Color.a);
    vSpecular = _LightColor * 0.6;
    vTerms = vec3(nl, _Gloss, _Rim);
    vToEye = _CameraPos - world.xyz;
    vEye = vec2(dot(n, vToEye), dot(vToEye, _LightDir));
    vWorldXZ = world.xz;
    vPaintRect = _PaintRect;
    gl_Position = _ViewProj * world;
}
)";
constexpr std::string_view kSoftFacetedVertex = Joined<kMeshInputs, kSoftUniforms, kSoftFacetedMain>::kText;

// Per pixel only flat inputs and interpolants: on a software rasteriser a uniform costs a
// guarded load per block of pixels, a flat input next to nothing.
constexpr std::string_view kSoftFacetedShading = R"(
flat in vec3 vLight;
flat in vec4 vLit;
flat in vec3 vSpecular;
flat in vec3 vTerms;
in vec3 vToEye;
in vec2 vEye;
vec3 ShadeFaceted(vec3 colour, float gloss) {
#if SOFT_GLOSS || SOFT_RIM
    float inverseDistance = inversesqrt(dot(vToEye, vToEye));
    colour = AddHighlights(colour, vSpecular, vEye.x * inverseDistance, vTerms.x, vEye.y * inverseDistance, gloss,
                           vTerms.z);
#endif
    return colour;
}
)";

constexpr std::string_view kSoftFacetedFragment = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(ShadeFaceted(vLit.rgb, vTerms.y), vLit.a); }
)";

// mix(colour, paint, cover) * light, with the colour's share lit per vertex.
constexpr std::string_view kSoftGroundFacetedFragment = R"(
in vec2 vWorldXZ;
flat in vec4 vPaintRect;
uniform sampler2D _PaintTex;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 paint = texture(_PaintTex, (vWorldXZ - vPaintRect.xy) * vPaintRect.zw);
    float cover = smoothstep(0.3, 0.6, paint.a);
    vec3 lit = mix(vLit.rgb, paint.rgb * (1.0 / max(paint.a, 0.004)) * vLight, cover);
    fragColor = vec4(ShadeFaceted(lit, vTerms.y + 0.35 * cover), 1.0);
}
)";

// A splat as a mesh in the world, drawn by the paint camera into the paint canvas: a lumpy
// blob of "_SplatColor" with a few droplets round it. The lumps turn with a seed taken
// from the object's position, so every splat has its own outline. Everything that depends
// only on the seed is worked out per vertex; per pixel the lumps come from powers of the
// pixel's direction as a complex number (sin(k a + b) = Im(z^k e^ib)), with no atan or sin.
constexpr std::string_view kSplatMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
uniform mat4 _Models[32];
uniform mat4 _ViewProj;
uniform vec4 _SplatColor;
out vec2 vLocal;
flat out vec4 vColor;   // _SplatColor, flat: cheaper per pixel than the uniform
flat out vec4 vTurn01;  // e^(i seed), e^(-i 1.7 seed)
flat out vec2 vTurn2;   // e^(i 2.9 seed)
flat out vec4 vDrop01;  // the first two droplets' centres
flat out vec2 vDrop2;
void main() {
    mat4 model = _Models[gl_InstanceID];
    // Nothing shows beyond 0.95 of the half size (the farthest droplet's edge), so the quad
    // shrinks to that about its middle and leaves a tenth of its pixels unshaded.
    vLocal = (aUv * 2.0 - 1.0) * 0.95;
    vec2 origin = model[3].xz;
    float seed = fract(sin(dot(origin, vec2(12.9898, 78.233))) * 43758.5453) * 6.2831853;
    vTurn01 = vec4(cos(seed), sin(seed), cos(-seed * 1.7), sin(-seed * 1.7));
    vTurn2 = vec2(cos(seed * 2.9), sin(seed * 2.9));
    float a0 = seed * 2.0, a1 = seed * 3.0 + 2.1, a2 = seed * 4.0 + 4.2;
    vDrop01 = vec4(vec2(cos(a0), sin(a0)) * 0.78, vec2(cos(a1), sin(a1)) * 0.84);
    vDrop2 = vec2(cos(a2), sin(a2)) * 0.9;
    vColor = _SplatColor;
    gl_Position = _ViewProj * (model * vec4(aPosition * 0.95, 1.0));
}
)";

constexpr std::string_view kSplatMeshFragment = R"(
in vec2 vLocal;
flat in vec4 vTurn01;
flat in vec2 vTurn2;
flat in vec4 vDrop01;
flat in vec2 vDrop2;
flat in vec4 vColor;
layout(location = 0) out vec4 fragColor;
vec2 Mul(vec2 a, vec2 b) { return vec2(a.x * b.x - a.y * b.y, a.x * b.y + a.y * b.x); }
void main() {
    float r = length(vLocal);
    vec2 z = r > 0.0 ? vLocal / r : vec2(1.0, 0.0);
    vec2 z2 = Mul(z, z);
    vec2 z4 = Mul(z2, z2);
    vec2 z8 = Mul(z4, z4);
    float rim = 0.6 + 0.1 * Mul(Mul(z4, z), vTurn01.xy).y + 0.06 * Mul(Mul(z8, z), vTurn01.zw).y +
                0.04 * Mul(Mul(Mul(z8, z4), z2), vTurn2).y;
    float coverage = 1.0 - smoothstep(rim - 0.04, rim, r);
    coverage = max(coverage, 1.0 - smoothstep(0.07, 0.1, length(vLocal - vDrop01.xy)));
    coverage = max(coverage, 1.0 - smoothstep(0.045, 0.075, length(vLocal - vDrop01.zw)));
    coverage = max(coverage, 1.0 - smoothstep(0.02, 0.05, length(vLocal - vDrop2)));
    if (coverage <= 0.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * coverage);
}
)";

// A soft round shadow (or glow) on a plane: "_Color" fading out from the middle.
constexpr std::string_view kBlobVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
uniform mat4 _Models[32];
uniform mat4 _ViewProj;
uniform vec4 _Color;
out vec2 vLocal;
flat out vec4 vColor;  // flat: cheaper per pixel than the uniform
void main() {
    vLocal = aUv * 2.0 - 1.0;
    vColor = _Color;
    gl_Position = _ViewProj * (_Models[gl_InstanceID] * vec4(aPosition, 1.0));
}
)";

constexpr std::string_view kBlobFragment = R"(
in vec2 vLocal;
flat in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    float r = length(vLocal);
    fragColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.35, 1.0, r)));
}
)";
}  // namespace

ShaderBodies Lit() { return {kMeshVertex, kLitFragment}; }
ShaderBodies Unlit() { return {kMeshVertex, kUnlitFragment}; }
ShaderBodies PaintedGround() { return {kMeshVertex, kPaintedGroundFragment}; }
ShaderBodies Splat() { return {kSplatVertex, kSplatFragment}; }
ShaderBodies FullScreen() { return {kFullScreenVertex, kFullScreenFragment}; }
ShaderBodies Particle() { return {kParticleVertex, kParticleFragment}; }
ShaderBodies Soft() { return {kSoftVertex, kSoftFragment}; }
ShaderBodies SoftGround() { return {kSoftVertex, kSoftGroundFragment}; }
ShaderBodies SplatMesh() { return {kSplatMeshVertex, kSplatMeshFragment}; }
ShaderBodies Blob() { return {kBlobVertex, kBlobFragment}; }
ShaderBodies SoftFaceted() { return {kSoftFacetedVertex, kSoftFacetedFragment}; }
ShaderBodies SoftGroundFaceted() { return {kSoftFacetedVertex, kSoftGroundFacetedFragment}; }

}  // namespace builtin_shaders

BuiltinShaders::~BuiltinShaders() = default;

bool BuiltinShaders::Compile(const GraphicsContext& context) {
    auto make = [&context](const char* name, ShaderBodies bodies) {
        return Shader::Create(context, name, bodies.vertex, bodies.fragment);
    };
    // The soft shaders share their shading function, put in front of the fragment body with
    // the terms the variant keeps.
    auto makeWith = [&context](std::string_view shading, const char* name, ShaderBodies bodies, bool gloss, bool rim) {
        const std::string fragment = std::string("#define SOFT_GLOSS ") + (gloss ? "1" : "0") + "\n#define SOFT_RIM " +
                                     (rim ? "1" : "0") + "\n" + std::string(builtin_shaders::kSoftHighlights) + std::string(shading) +
                                     std::string(bodies.fragment);
        return Shader::Create(context, name, bodies.vertex, fragment);
    };
    auto makeSoft = [&](const char* name, ShaderBodies bodies, bool gloss, bool rim) {
        return makeWith(builtin_shaders::kSoftShading, name, bodies, gloss, rim);
    };
    auto makeFaceted = [&](const char* name, ShaderBodies bodies, bool gloss, bool rim) {
        return makeWith(builtin_shaders::kSoftFacetedShading, name, bodies, gloss, rim);
    };
    lit = make("Lit", builtin_shaders::Lit());
    unlit = make("Unlit", builtin_shaders::Unlit());
    paintedGround = make("PaintedGround", builtin_shaders::PaintedGround());
    splat = make("Splat", builtin_shaders::Splat());
    fullScreen = make("FullScreen", builtin_shaders::FullScreen());
    particle = make("Particle", builtin_shaders::Particle());
    soft = makeSoft("Soft", builtin_shaders::Soft(), true, true);
    softGloss = makeSoft("Soft (gloss)", builtin_shaders::Soft(), true, false);
    softMatte = makeSoft("Soft (matte)", builtin_shaders::Soft(), false, false);
    softGround = makeSoft("SoftGround", builtin_shaders::SoftGround(), true, true);
    softGroundGloss = makeSoft("SoftGround (gloss)", builtin_shaders::SoftGround(), true, false);
    softFaceted = makeFaceted("Soft (faceted)", builtin_shaders::SoftFaceted(), true, true);
    softGlossFaceted = makeFaceted("Soft (gloss, faceted)", builtin_shaders::SoftFaceted(), true, false);
    softMatteFaceted = makeFaceted("Soft (matte, faceted)", builtin_shaders::SoftFaceted(), false, false);
    softGroundFaceted = makeFaceted("SoftGround (faceted)", builtin_shaders::SoftGroundFaceted(), true, true);
    softGroundGlossFaceted = makeFaceted("SoftGround (gloss, faceted)", builtin_shaders::SoftGroundFaceted(), true, false);
    splatMesh = make("SplatMesh", builtin_shaders::SplatMesh());
    blob = make("Blob", builtin_shaders::Blob());
    return lit && unlit && paintedGround && splat && fullScreen && particle && soft && softGloss && softMatte &&
           softGround && softGroundGloss && softFaceted && softGlossFaceted && softMatteFaceted && softGroundFaceted &&
           softGroundGlossFaceted && splatMesh && blob;
}

const Shader* BuiltinShaders::FacetedTwin(const Shader* shader) const {
    const std::pair<const Shader*, const Shader*> twins[] = {
        {soft.get(), softFaceted.get()},
        {softGloss.get(), softGlossFaceted.get()},
        {softMatte.get(), softMatteFaceted.get()},
        {softGround.get(), softGroundFaceted.get()},
        {softGroundGloss.get(), softGroundGlossFaceted.get()},
    };
    for (const auto& [smooth, faceted] : twins)
        if (shader != nullptr && shader == smooth) return faceted;
    return nullptr;
}

const Shader* BuiltinShaders::SoftVariant(const Shader* shader, float gloss, float rim) const {
    // The ground's paint adds gloss of its own, so its variants differ in the rim only.
    if (shader == softGround.get() || shader == softGroundGloss.get())
        return rim > 0 ? softGround.get() : softGroundGloss.get();
    if (shader == soft.get() || shader == softGloss.get() || shader == softMatte.get())
        return rim > 0 ? soft.get() : gloss > 0 ? softGloss.get() : softMatte.get();
    return shader;
}

const Shader* BuiltinShaders::ByName(std::string_view name) const {
    const std::pair<std::string_view, const Shader*> shaders[] = {
        {"Lit", lit.get()},         {"Unlit", unlit.get()},           {"PaintedGround", paintedGround.get()},
        {"Splat", splat.get()},     {"FullScreen", fullScreen.get()}, {"Particle", particle.get()},
        {"Soft", soft.get()},       {"SoftGround", softGround.get()}, {"SplatMesh", splatMesh.get()},
        {"Blob", blob.get()},
    };
    for (const auto& [n, shader] : shaders)
        if (n == name) return shader;
    return nullptr;
}

}  // namespace engine
