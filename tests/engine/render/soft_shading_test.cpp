// The soft shaders' leaner formulation draws what the textbook one does, within one step per
// channel: a glossy, rimmed sphere on painted ground (soft paint edges, a highlight on both),
// every variant against the straightforward shading below, kept here as the reference. The
// ground and a turned box are faceted, so they draw with the twins lit per vertex; a mound
// of the ground's material is not.
#include "render_fixture.h"

#include "engine/render/BuiltinShaders.h"
#include "engine/render/PaintCanvas.h"
#include "engine/render/Shader.h"

#include <string>

namespace render_test {
namespace {

// Needs SOFT_GLOSS and SOFT_RIM defined ahead of it, which Reference does. The diffuse term wraps
// round the shape: a dot product of 1 gives 1, 0 gives about 0.29, and it reaches 0 at -0.4. Gloss
// sets both the sharpness and the strength of the highlight: 0.8 gives an exponent of 66 and a
// factor of 0.48.
constexpr const char* kReferenceShading = R"(
uniform vec3 _LightDir;
uniform vec3 _LightColor;
uniform vec3 _Ambient;
uniform vec3 _AmbientGround;
uniform vec3 _CameraPos;
uniform float _Gloss;
uniform float _Rim;
vec3 Shade(vec3 albedo, vec3 n, vec3 world, float gloss) {
    float diffuse = clamp((dot(n, -_LightDir) + 0.4) / 1.4, 0.0, 1.0);
    vec3 ambient = mix(_AmbientGround, _Ambient, n.y * 0.5 + 0.5);
    vec3 colour = albedo * (ambient + _LightColor * diffuse);
    vec3 v = normalize(_CameraPos - world);
    if (SOFT_GLOSS != 0 && gloss > 0.0) {
        float nh = dot(n, normalize(v - _LightDir));
        if (nh > 0.0) colour += _LightColor * (pow(nh, 10.0 + 70.0 * gloss) * gloss * 0.6);
    }
    if (SOFT_RIM != 0 && _Rim > 0.0) {
        float edge = 1.0 - max(dot(n, v), 0.0);
        colour += vec3(edge * edge * edge * _Rim);
    }
    return colour;
}
)";

// World x and z become paint coordinates through _PaintRect. Paint covers nothing up to alpha 0.3,
// half at 0.45 and everything from 0.6. Dividing by alpha recovers the full paint colour, with a
// floor of 0.004 so bare texels don't divide by zero. Full cover raises a gloss of 0.05 to 0.40.
constexpr const char* kReferenceGround = R"(
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
uniform vec4 _Color;
uniform vec4 _PaintRect;
uniform sampler2D _PaintTex;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 paint = texture(_PaintTex, (vWorld.xz - _PaintRect.xy) * _PaintRect.zw);
    float cover = smoothstep(0.3, 0.6, paint.a);
    vec3 albedo = mix(_Color.rgb, paint.rgb / max(paint.a, 0.004), cover);
    fragColor = vec4(Shade(albedo, normalize(vNormal), vWorld, _Gloss + 0.35 * cover), 1.0);
}
)";

// The same shading without paint, with the material's own alpha passed through.
constexpr const char* kReferenceSoft = R"(
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
uniform vec4 _Color;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(Shade(_Color.rgb, normalize(vNormal), vWorld, _Gloss), _Color.a); }
)";

class SoftShadingTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped()) return;
        AddCamera({0, 2.5f, -4}, {28, 0, 0});
        // Light and ambient have a different value in each colour channel, so mixing up two
        // channels would change the picture.
        AddLight({35, 160, 0}).SetColor({1, 0.95f, 0.9f, 1});
        _renderer->SetAmbient({0.45f, 0.5f, 0.6f, 1});
        // Covers x and z from -4 to 4 at 128 / 8 = 16 texels per unit.
        _canvas = engine::PaintCanvas::Create(*_renderer, {.minX = -4, .minZ = -4, .width = 8, .depth = 8, .resolution = 128});
        ASSERT_NE(_canvas, nullptr);
        // Each entry is x, z and radius. The second stamp lies where the mound is placed below, so
        // paint is tested on a curved surface as well as on the flat ground.
        for (const auto& [x, z, r] : {std::array{0.0f, 0.0f, 1.2f}, {1.5f, 1.0f, 0.7f}, {-1.2f, -0.8f, 0.9f}})
            _canvas->Stamp({x, 0, z}, r, {0.2f, 0.7f, 0.9f, 1});
        const engine::BuiltinShaders& shaders = _renderer->Shaders();
        _ground = MakeMaterial(shaders.softGroundGloss.get(), {0.79f, 0.81f, 0.95f, 1});
        _ground->SetFloat("_Gloss", 0.05f);
        // The plane and the mound share this material, so one bind and one shader swap reach both.
        _canvas->BindTo(*_ground);
        AddMesh(MakeMesh(engine::mesh_builders::Plane(8, 8)), _ground);
        // A painted mound: the ground's smooth shaders, not the faceted twins.
        AddMesh(MakeMesh(engine::mesh_builders::Sphere(0.5f, 32, 20)), _ground, {1.5f, 0, 1})
            .GetTransform()
            .SetLocalScale({2.2f, 0.4f, 2.2f});
        _ball = MakeMaterial(shaders.soft.get(), {1, 0.45f, 0.2f, 1});
        AddMesh(MakeMesh(engine::mesh_builders::Sphere(0.6f, 32, 20)), _ball, {0.3f, 0.6f, 0.5f});
        _block = MakeMaterial(shaders.soft.get(), {0.3f, 0.8f, 0.5f, 1});
        // Turned and scaled unequally, so the block's normals have to come out right under more
        // than a plain rotation.
        engine::MeshRenderer& block = AddMesh(MakeMesh(engine::mesh_builders::Box({0.9f, 0.7f, 1.1f})), _block, {-1.2f, 0.4f, 0.2f});
        block.GetTransform().SetLocalEulerAngles({15, 40, 10});
        block.GetTransform().SetLocalScale({1.2f, 0.8f, 1});
    }
    void TearDown() override {
        _canvas.reset();  // before the renderer
        RenderTest::TearDown();
    }

    std::unique_ptr<engine::Shader> Reference(const char* fragment, bool gloss, bool rim) {
        // The defines go first because the shading tests both names. The fragment source is joined
        // to the soft shader's own vertex stage, so the comparison is about shading and not about
        // where the geometry lands.
        const std::string source = std::string("#define SOFT_GLOSS ") + (gloss ? "1" : "0") + "\n#define SOFT_RIM " +
                                   (rim ? "1" : "0") + "\n" + kReferenceShading + fragment;
        return engine::Shader::Create(Context(), "reference", engine::builtin_shaders::Soft().vertex, source);
    }

    // Pixels further than one step from the other image in any channel.
    int Differing(const engine::PixelBuffer& a, const engine::PixelBuffer& b) {
        int differing = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const auto p = a.Pixel(x, y), q = b.Pixel(x, y);
                // A pixel counts once however many of its channels are off; alpha is not compared.
                if (!Near(p, q[0], q[1], q[2], 1)) ++differing;
            }
        return differing;
    }

    std::unique_ptr<engine::PaintCanvas> _canvas;
    std::shared_ptr<engine::Material> _ground, _ball, _block;
};

TEST_F(SoftShadingTest, EveryVariantDrawsTheReferenceWithinOneStep) {
    const engine::BuiltinShaders& shaders = _renderer->Shaders();
    // The flags say which terms the ball's reference is compiled with, and the two floats are the
    // values its material gets. The ground keeps its gloss in every case, so its reference is
    // built with gloss on and takes just the rim flag.
    const struct {
        const char* name;
        const engine::Shader* groundShader;
        const engine::Shader* ballShader;
        bool gloss, rim;
        float ballGloss, ballRim;
    } cases[] = {
        {"rimmed", shaders.softGround.get(), shaders.soft.get(), true, true, 0.8f, 0.18f},
        {"glossy", shaders.softGroundGloss.get(), shaders.softGloss.get(), true, false, 0.7f, 0},
        {"matte ball", shaders.softGroundGloss.get(), shaders.softMatte.get(), false, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Uniforms and shaders are set again on each pass, because the materials still carry the
        // zeroed values and reference shaders of the case before.
        for (engine::Material* m : {_ball.get(), _block.get()}) {
            m->SetFloat("_Gloss", c.ballGloss);
            m->SetFloat("_Rim", c.ballRim);
            m->SetShader(c.ballShader);
        }
        _ground->SetFloat("_Rim", c.rim ? 0.1f : 0);
        _ground->SetShader(c.groundShader);
        Frame();
        const engine::PixelBuffer lean = Grab();
        // The materials hold raw pointers to these shaders, which go at the end of the pass. That
        // works because the next pass sets other shaders before it draws; a Frame between the two
        // would use a dead shader.
        const std::unique_ptr<engine::Shader> groundReference = Reference(kReferenceGround, true, c.rim);
        const std::unique_ptr<engine::Shader> ballReference = Reference(kReferenceSoft, c.gloss, c.rim);
        ASSERT_NE(groundReference, nullptr);
        ASSERT_NE(ballReference, nullptr);
        _ground->SetShader(groundReference.get());
        _ball->SetShader(ballReference.get());
        _block->SetShader(ballReference.get());
        Frame();
        const engine::PixelBuffer reference = Grab();
        EXPECT_EQ(Differing(lean, reference), 0);
        // Nor is the scene trivially alike: the paint, the highlight and the ball all show.
        _ground->SetFloat("_Gloss", 0);
        for (engine::Material* m : {_ball.get(), _block.get()}) {
            m->SetFloat("_Gloss", 0);
            m->SetFloat("_Rim", 0);
        }
        // Still drawn with the reference shaders, so the change of gloss and rim is what sets this
        // picture apart from the reference.
        Frame();
        // In the matte case the ball and block had no gloss to lose and just the ground's changes,
        // hence the much lower bar of 20 pixels.
        EXPECT_GT(Differing(Grab(), reference), c.gloss ? 200 : 20) << "the highlights are in the picture";
        // Put back for the next case, which sets the ground's rim and shader but not its gloss.
        _ground->SetFloat("_Gloss", 0.05f);
    }
}

TEST(FacetedMesh, OnlyMeshesWhoseTrianglesEachHaveOneNormalAreFaceted) {
    // Needs a context and no renderer, so it doesn't use the fixture. Declared first, it outlives
    // the meshes made below.
    HeadlessGl gl;
    if (!gl) GTEST_SKIP() << "no OpenGL context on this machine: " << gl.why;
    engine::MeshData bent = engine::mesh_builders::Plane(4, 4, 2);
    // Index 4 is a corner of the second triangle. Going through the index list makes sure the bent
    // vertex is one that a triangle really uses.
    bent.vertices[bent.indices[4]].normal = Normalized(engine::Vec3{0.1f, 1, 0});
    const struct {
        const char* name;
        engine::MeshData data;
        bool faceted;
    } cases[] = {
        {"plane", engine::mesh_builders::Plane(4, 4, 3), true},
        {"box", engine::mesh_builders::Box({1, 2, 3}), true},
        {"sphere", engine::mesh_builders::Sphere(1, 12, 8), false},
        {"plane with one bent normal", bent, false},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<engine::Mesh> mesh = engine::Mesh::Create(*gl.context, c.data);
        ASSERT_NE(mesh, nullptr) << c.name;
        EXPECT_EQ(mesh->IsFaceted(), c.faceted) << c.name;
    }
}

}  // namespace
}  // namespace render_test
