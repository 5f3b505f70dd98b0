// The blob and splat shaders take their colours as flat inputs from the vertex stage rather
// than as uniforms per pixel: the same pixels as the straightforward versions kept below.
#include "render_fixture.h"

#include "engine/render/BuiltinShaders.h"
#include "engine/render/Shader.h"

namespace render_test {
namespace {

// Linked with the built-in Lit vertex shader, so the input names must match that shader's outputs.
// The distance r is 0 in the middle of the quad and 1 at the middle of each edge: full alpha up to
// 0.35, then a smooth fade to nothing at 1.
constexpr const char* kReferenceBlobFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
uniform vec4 _Color;
layout(location = 0) out vec4 fragColor;
void main() {
    float r = length(vUv * 2.0 - 1.0);
    fragColor = vec4(_Color.rgb, _Color.a * (1.0 - smoothstep(0.35, 1.0, r)));
}
)";

// The seed is hashed from the x and z of the model matrix's translation, so a splat keeps its
// shape as long as it stays in place. The sines and cosines are worked out per vertex and passed
// on flat, which leaves the fragment stage only multiplications.
constexpr const char* kReferenceSplatVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
uniform mat4 _Models[32];
uniform mat4 _ViewProj;
out vec2 vLocal;
flat out vec4 vTurn01;  // e^(i seed), e^(-i 1.7 seed)
flat out vec2 vTurn2;   // e^(i 2.9 seed)
flat out vec4 vDrop01;  // the first two droplets' centres
flat out vec2 vDrop2;
void main() {
    mat4 model = _Models[gl_InstanceID];
    vLocal = aUv * 2.0 - 1.0;
    vec2 origin = model[3].xz;
    float seed = fract(sin(dot(origin, vec2(12.9898, 78.233))) * 43758.5453) * 6.2831853;
    vTurn01 = vec4(cos(seed), sin(seed), cos(-seed * 1.7), sin(-seed * 1.7));
    vTurn2 = vec2(cos(seed * 2.9), sin(seed * 2.9));
    float a0 = seed * 2.0, a1 = seed * 3.0 + 2.1, a2 = seed * 4.0 + 4.2;
    vDrop01 = vec4(vec2(cos(a0), sin(a0)) * 0.78, vec2(cos(a1), sin(a1)) * 0.84);
    vDrop2 = vec2(cos(a2), sin(a2)) * 0.9;
    gl_Position = _ViewProj * (model * vec4(aPosition, 1.0));
}
)";

// Treats the direction from the centre as a complex number, so powers of it give sines of
// multiples of the angle without trigonometry: z^5, z^9 and z^14, each turned by the seed. Their
// weights 0.1, 0.06 and 0.04 keep the rim between 0.4 and 0.8. Three droplets join by taking the
// largest coverage, and the guard on r avoids dividing by zero at the exact centre.
constexpr const char* kReferenceSplatFragment = R"(
in vec2 vLocal;
flat in vec4 vTurn01;
flat in vec2 vTurn2;
flat in vec4 vDrop01;
flat in vec2 vDrop2;
uniform vec4 _SplatColor;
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
    fragColor = vec4(_SplatColor.rgb, _SplatColor.a * coverage);
}
)";

class PatchShadingTest : public RenderTest {};

TEST_F(PatchShadingTest, BlobAndSplatDrawTheReferenceWithinOneStep) {
    AddCamera({0, 5, 0}, {90, 0, 0});
    const engine::BuiltinShaders& shaders = _renderer->Shaders();
    auto blob = MakeMaterial(shaders.blob.get(), {0.2f, 0.16f, 0.4f, 0.7f});
    auto splat = MakeMaterial(shaders.splatMesh.get(), {});
    // The splat shader reads its colour from this property, which is why the material itself was
    // made with an empty colour.
    splat->SetColor("_SplatColor", {1, 0.55f, 0.25f, 0.9f});
    for (engine::Material* m : {blob.get(), splat.get()}) m->SetBlend(engine::BlendMode::Transparent);
    const auto plane = MakeMesh(engine::mesh_builders::Plane(1.6f, 1.6f));
    // The planes reach 0.8 to each side, so the blob covers z 0.3 to 1.9 and the splat -1.7 to
    // -0.1. They never blend over each other, and a difference belongs to one shader.
    AddMesh(plane, blob, {0, 0, 1.1f});
    AddMesh(plane, splat, {0.3f, 0, -0.9f});
    Frame();
    const engine::PixelBuffer lean = Grab();
    const auto blobReference = engine::Shader::Create(Context(), "reference", engine::builtin_shaders::Lit().vertex,
                                                      kReferenceBlobFragment);
    const auto splatReference = engine::Shader::Create(Context(), "reference", kReferenceSplatVertex, kReferenceSplatFragment);
    ASSERT_NE(blobReference, nullptr);
    ASSERT_NE(splatReference, nullptr);
    // Only the shaders change between the two frames. Materials, colours, blending and positions
    // stay, and the splat's seed with them, so both pictures show the same shape.
    blob->SetShader(blobReference.get());
    splat->SetShader(splatReference.get());
    Frame();
    const engine::PixelBuffer reference = Grab();
    int differing = 0, drawn = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const auto p = lean.Pixel(x, y), q = reference.Pixel(x, y);
            // One step of 255 per channel is allowed, for rounding where the two versions compute
            // the colour differently.
            if (!Near(p, q[0], q[1], q[2], 1)) ++differing;
            // Counted on the reference picture, so that two empty frames cannot pass as equal.
            if (!IsBackground(q)) ++drawn;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(drawn, 1000) << "both patches are in the picture";
}

}  // namespace
}  // namespace render_test
