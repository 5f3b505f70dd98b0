// Render components made from templates: procedural meshes and library materials by name,
// resolved on first draw (and never needed without GL), cameras drawing into named render
// textures, and the paint rig: splats drawn by a camera that stops clearing stay on the ground.
#include "render_fixture.h"

#include "engine/core/Templates.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshDescription.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderTexture.h"

#include <nlohmann/json.hpp>

namespace render_test {
namespace {
using nlohmann::json;

// Colours read back as authored: full ambient, no light.
const json kMaterials = json::parse(R"({
  "renderTextures": {"Paint": {"size": [64, 64]}},
  "materials": {
    "Red": {"shader": "Unlit", "color": [1, 0, 0]},
    "Green": {"shader": "Unlit", "color": [0, 1, 0]},
    "Splat": {"shader": "SplatMesh", "blend": "transparent", "colors": {"_SplatColor": [0, 1, 0, 1]}},
    "Ground": {"shader": "PaintedGround", "color": [0.5, 0.5, 0.5],
               "textures": {"_PaintTex": "Paint"}, "vectors": {"_PaintRect": [-8, -8, 0.0625, 0.0625]}}
  }
})");

class TemplateRenderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped()) return;
        // Has to come before a test calls Make: the templates name their components by type, and
        // the engine knows the render types only after this.
        engine::RegisterRenderComponents(_engine->Components());
        ASSERT_TRUE(_renderer->Materials().Load(kMaterials, "test"));
        // With white ambient and no light a surface reads back as its own colour; the ground's 0.5
        // comes out as about 128.
        _renderer->SetAmbient({1, 1, 1, 1});
    }
    // The engine owns the object and the caller gets a plain pointer. Malformed JSON throws from
    // parse and fails the test.
    engine::Object* Make(const std::string& text) {
        return _engine->Templates().Instantiate(json::parse(text), "test");
    }
    // A member, so it is in place before SetUp runs and collects what the whole test logs.
    engine::MemoryLogSink _log;
};

TEST_F(TemplateRenderTest, AMeshAndMaterialByNameAreDrawn) {
    AddCamera();
    engine::Object* box = Make(R"({"name": "Box", "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "box", "size": [2, 2, 2], "material": "Red"}}]})");
    ASSERT_NE(box, nullptr);
    const auto* renderer = box->GetComponent<engine::MeshRenderer>();
    // The renderer holds just a description and a material name at this point. The first Frame
    // turns them into a mesh and a material.
    EXPECT_TRUE(renderer->NeedsResolve());
    EXPECT_EQ(renderer->GetMesh(), nullptr) << "nothing is made before the first draw";
    Frame();
    EXPECT_FALSE(renderer->NeedsResolve());
    EXPECT_NE(renderer->GetMesh(), nullptr);
    EXPECT_TRUE(IsReddish(Centre())) << Describe(Centre());
    EXPECT_EQ(_renderer->LastFrame().drawCalls, 1);
}

// Meshes are shared by description and materials by name, and the pointer comparisons check for
// the same object, not for equal contents.
TEST_F(TemplateRenderTest, EqualDescriptionsShareOneMeshAndMaterial) {
    AddCamera();
    const char* text = R"({"name": "Ball", "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "sphere", "radius": 0.3, "size": [9, 9, 9], "material": "Green"}}]})";
    engine::Object* a = Make(text);
    engine::Object* b = Make(text);
    // Differs from the other two in radius and keeps the material name, so it should get a mesh of
    // its own and share the material.
    engine::Object* c = Make(R"({"name": "Other", "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "sphere", "radius": 0.4, "material": "Green"}}]})");
    Frame();
    const auto* ra = a->GetComponent<engine::MeshRenderer>();
    const auto* rb = b->GetComponent<engine::MeshRenderer>();
    const auto* rc = c->GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(ra->GetMesh(), rb->GetMesh()) << "a sphere ignores size: one mesh";
    EXPECT_NE(ra->GetMesh(), rc->GetMesh());
    EXPECT_EQ(ra->GetMaterial(), rc->GetMaterial());
    // Three renderers with the radii 0.3, 0.3 and 0.4 make two cached meshes; a mesh per object
    // would give 3.
    EXPECT_EQ(_renderer->CachedMeshCount(), 2u);
}

TEST_F(TemplateRenderTest, ALibraryColourChangeReachesWhatIsDrawn) {
    AddCamera();
    Make(R"({"name": "Box", "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "material": "Red"}}]})");
    // Drawn once before the change, so the box has already resolved its material. The second frame
    // then shows that a resolved renderer follows the library without being made again.
    Frame();
    EXPECT_TRUE(IsReddish(Centre()));
    EXPECT_TRUE(_renderer->Materials().SetColor("Red", "_Color", {0, 1, 0, 1}));
    // A name the library doesn't have is refused by returning false.
    EXPECT_FALSE(_renderer->Materials().SetColor("NoSuch", "_Color", {0, 1, 0, 1}));
    Frame();
    EXPECT_TRUE(IsGreenish(Centre())) << Describe(Centre());
}

TEST_F(TemplateRenderTest, AnUnknownMaterialIsReportedOnceAndNotDrawn) {
    AddCamera();
    for (int i = 0; i < 2; ++i)
        Make(R"({"name": "Box", "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "material": "Nope"}}]})");
    Frame();
    Frame();
    // Two objects over two frames make four chances to report the missing name, and one line is
    // expected.
    EXPECT_EQ(_log.Count("No material 'Nope'"), 1);
    EXPECT_TRUE(IsBackground(Centre()));
}

TEST_F(TemplateRenderTest, CameraFieldsAndANamedTargetTexture) {
    // Looks straight down at a green tile, drawing into "Paint" (cleared red) and not the window.
    AddCamera().SetCullingMask(~engine::LayerBit(8));  // the window's camera: background only
    // Mask 256 is 1 << 8, so this camera sees layer 8 alone, the layer that the window's camera
    // leaves out. From a height of 10, the clip range of 1 to 20 takes in the tile at height 0.
    engine::Object* rig = Make(R"({"name": "Rig", "position": [0, 10, 0], "rotation": [90, 0, 0], "components": [
        {"type": "Camera", "fields": {"projection": 1, "orthographicSize": 8, "nearClip": 1, "farClip": 20,
                                      "clearFlags": 0, "backgroundColor": [1, 0, 0, 1], "cullingMask": 256,
                                      "depth": -5, "targetTexture": "Paint"}}]})");
    Make(R"({"name": "Tile", "layer": 8, "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "plane", "size": [8, 0, 8], "material": "Green"}}]})");
    ASSERT_NE(rig, nullptr);
    const auto* camera = rig->GetComponent<engine::Camera>();
    EXPECT_EQ(camera->GetProjection(), engine::Projection::Orthographic);
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 8);
    EXPECT_EQ(camera->CullingMask(), 256u);
    Frame();
    // Checked after the frame because the texture name is resolved on first draw.
    ASSERT_NE(camera->TargetTexture(), nullptr);
    EXPECT_EQ(camera->TargetTexture(), _renderer->Materials().FindRenderTexture("Paint").get());
    // The camera sees 16 units across 64 pixels, 4 per unit, so the 8-unit tile fills pixels 16 to
    // 48. Pixel (32, 32) is inside it and (2, 2) well outside.
    const engine::PixelBuffer target = Grab(camera->TargetTexture());
    EXPECT_TRUE(IsGreenish(target.Pixel(32, 32))) << Describe(target.Pixel(32, 32));
    EXPECT_TRUE(IsReddish(target.Pixel(2, 2))) << "outside the tile: the clear colour";
    EXPECT_TRUE(IsBackground(Centre())) << "the layer-0 camera does not see layer 8";
}

TEST_F(TemplateRenderTest, ACameraNamingAMissingTargetIsNotDrawn) {
    AddCamera();
    Make(R"({"name": "Lost", "components": [{"type": "Camera", "fields": {"targetTexture": "Missing", "depth": 5,
                                                                          "backgroundColor": [1, 0, 0, 1]}}]})");
    Frame();
    EXPECT_TRUE(IsBackground(Centre())) << "it would have cleared the window red";
    // A missing target doesn't stop the frame: the other camera has still drawn its background,
    // and the name is logged.
    EXPECT_EQ(_log.Count("'Missing'"), 1);
}

// The paint rig: a splat quad on the paint layer, drawn by a top-down camera into "Paint",
// shows on the ground at its world position and stays after the splat is gone.
TEST_F(TemplateRenderTest, SplatsDrawnIntoThePaintTextureStayOnTheGround) {
    // Looks straight down on the ground, 16 units high and 9 wide, so the points at x = 4 and -4
    // checked below fall just inside the picture.
    engine::Camera& eye = AddCamera({0, 10, 0}, {90, 0, 0});
    eye.SetProjection(engine::Projection::Orthographic);
    eye.SetOrthographicSize(8);
    // The eye can't see the splat's own layer, so green in its picture has to come from the paint
    // texture on the ground.
    eye.SetCullingMask(~engine::LayerBit(8));
    // The clear colour has alpha 0, which leaves the ground bare wherever nothing was painted. The
    // camera covers x and z from -8 to 8, the same area as the _PaintRect of the Ground material,
    // so a splat shows up where it was placed.
    engine::Object* rig = Make(R"({"name": "PaintCamera", "position": [0, 20, 0], "rotation": [90, 0, 0], "components": [
        {"type": "Camera", "fields": {"projection": 1, "orthographicSize": 8, "nearClip": 1, "farClip": 40,
                                      "backgroundColor": [0, 0, 0, 0], "cullingMask": 256, "depth": -10,
                                      "targetTexture": "Paint"}}]})");
    // On the default layer, so the paint camera with its mask of 256 doesn't draw the ground into
    // the texture that the ground samples. World (4, -4) reads the texture at ((4 + 8) * 0.0625,
    // (-4 + 8) * 0.0625) = (0.75, 0.25).
    Make(R"({"name": "Ground", "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "plane", "size": [16, 0, 16], "material": "Ground"}}]})");
    // 10 units scaled by 0.3 make a quad 3 units wide, from 2.5 to 5.5 in x and from -5.5 to -2.5
    // in z, with the point checked below at its centre.
    engine::Object* splat = Make(R"({"name": "Splat", "layer": 8, "position": [4, 0.01, -4], "scale": [0.3, 0.3, 0.3],
        "components": [{"type": "MeshRenderer", "fields": {"mesh": "plane", "size": [10, 0, 10], "material": "Splat"}}]})");
    ASSERT_NE(rig, nullptr);
    ASSERT_NE(splat, nullptr);
    // The eye sees 9 x 16 world units; world (x, z) is at screen (45 + 10x, 80 - 10z).
    auto at = [](const engine::PixelBuffer& image, float x, float z) {
        // Rows count down from the top while z points up the screen, hence the minus: world (4,
        // -4) is pixel (85, 120) and (-4, 4) is (5, 40).
        return image.Pixel(kWidth / 2 + static_cast<int>(x * 10), kHeight / 2 - static_cast<int>(z * 10));
    };
    // This frame clears the texture and paints the splat into it. It has to run before clearing
    // stops and the splat is hidden, or there would be nothing to keep.
    Frame();
    // If the camera went on clearing, the next frame would wipe the paint, since the splat is no
    // longer there to be drawn again.
    rig->GetComponent<engine::Camera>()->SetClearFlags(engine::ClearFlags::Nothing);  // as StopColorClearing does
    splat->SetActive(false);
    // The second round shows that the paint survives repeated drawing and not just the first frame
    // without the splat.
    for (int frame = 0; frame < 2; ++frame) {
        Frame();
        const engine::PixelBuffer image = Grab();
        EXPECT_TRUE(IsGreenish(at(image, 4, -4))) << frame << " " << Describe(at(image, 4, -4));
        // Half grey is 0.5 * 255 = 127.5, and the default tolerance of 3 takes in either rounding.
        EXPECT_TRUE(Near(at(image, -4, 4), 128, 128, 128)) << "bare ground " << Describe(at(image, -4, 4));
        EXPECT_TRUE(Near(at(image, 4, 4), 128, 128, 128)) << "mirrored in z: bare " << Describe(at(image, 4, 4));
    }
}

// A headless run instantiates the same templates without any GL.
// A soft material leaving out gloss or rim draws with a variant without them: the same
// pixels as the full shader, which runs those terms for every pixel on a software rasteriser.
TEST_F(TemplateRenderTest, SoftMaterialsTakeTheLeanestVariantThatDrawsTheSame) {
    // Adds to the library that SetUp loaded: Floor names the Paint texture, which this document
    // doesn't declare.
    ASSERT_TRUE(_renderer->Materials().Load(json::parse(R"({"materials": {
        "Matte": {"shader": "Soft", "color": [0.9, 0.5, 0.3]},
        "Glossy": {"shader": "Soft", "color": [0.9, 0.5, 0.3], "floats": {"_Gloss": 0.6}},
        "Rimmed": {"shader": "Soft", "color": [0.9, 0.5, 0.3], "floats": {"_Gloss": 0.6, "_Rim": 0.3}},
        "Floor": {"shader": "SoftGround", "color": [0.5, 0.5, 0.5], "floats": {"_Gloss": 0.1},
                  "textures": {"_PaintTex": "Paint"}, "vectors": {"_PaintRect": [-8, -8, 0.0625, 0.0625]}}
    }})"), "test"));
    const engine::BuiltinShaders& shaders = _renderer->Shaders();
    engine::MaterialLibrary& library = _renderer->Materials();
    // The terms a material leaves out decide the variant: Matte has neither, Glossy and Floor have
    // gloss without rim, and Rimmed has both and so needs the full shader.
    EXPECT_EQ(library.Get("Matte")->GetShader(), shaders.softMatte.get());
    EXPECT_EQ(library.Get("Glossy")->GetShader(), shaders.softGloss.get());
    EXPECT_EQ(library.Get("Rimmed")->GetShader(), shaders.soft.get());
    EXPECT_EQ(library.Get("Floor")->GetShader(), shaders.softGroundGloss.get());

    _renderer->SetAmbient({0.3f, 0.3f, 0.3f, 1});
    AddCamera({0, 0, -3});
    AddLight({30, 40, 0});
    std::shared_ptr<engine::Material> material = library.Find("Matte");
    AddMesh(MakeMesh(engine::mesh_builders::Sphere(1, 24, 16)), material);
    // The sphere keeps one material object, and each pass overwrites its contents with those of
    // the named material, shader included. The first Frame therefore draws with the variant the
    // library picked.
    for (const char* name : {"Matte", "Glossy"}) {
        SCOPED_TRACE(name);
        *material = *library.Get(name);
        Frame();
        const engine::PixelBuffer lean = Grab();
        // Swaps the shader and leaves the material's values alone, so the full shader computes its
        // gloss and rim terms from the same settings.
        material->SetShader(shaders.soft.get());
        Frame();
        const engine::PixelBuffer full = Grab();
        int differing = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (!Near(lean.Pixel(x, y), full.Pixel(x, y)[0], full.Pixel(x, y)[1], full.Pixel(x, y)[2], 1)) ++differing;
        EXPECT_EQ(differing, 0);
        // Two empty pictures would also differ in no pixel, so this makes sure there was something
        // to compare.
        EXPECT_FALSE(IsBackground(full.Pixel(kWidth / 2, kHeight / 2))) << "the sphere is drawn";
    }
}

// No window, context or renderer is made here, just an engine whose component types are registered
// as in a drawn run.
TEST(RenderTemplatesWithoutGl, InstantiateQuietlyAndWaitForARenderer) {
    engine::MemoryLogSink log;
    engine::Engine engine;
    engine::RegisterRenderComponents(engine.Components());
    engine::Object* object = engine.Templates().Instantiate(json::parse(R"({"name": "Car", "components": [
        {"type": "Camera", "fields": {"fieldOfView": 40, "targetTexture": "Paint"}},
        {"type": "DirectionalLight", "fields": {"color": [1, 0.9, 0.8], "intensity": 0.5, "ambientSky": [0.5, 0.5, 0.6, 1]}},
        {"type": "MeshRenderer", "fields": {"mesh": "roundedTile", "size": [1, 0.2, 2], "bevel": 0.05, "material": "Car"}}]})"),
                                                            "test");
    ASSERT_NE(object, nullptr);
    // No frame renderer is set, so these frames update the objects and draw nothing. No library
    // here holds "Car" or "Paint", yet nothing may be logged, because the names wait for a
    // renderer to look them up.
    for (int i = 0; i < 3; ++i) engine.RunFrame(1.0f / 60.0f);
    const auto* renderer = object->GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(renderer->Description().shape, engine::MeshShape::RoundedTile);
    EXPECT_EQ(renderer->MaterialName(), "Car");
    // Still unresolved after three frames: the description and the material name are kept as read
    // from the template.
    EXPECT_TRUE(renderer->NeedsResolve());
    EXPECT_FLOAT_EQ(object->GetComponent<engine::Camera>()->FieldOfView(), 40);
    EXPECT_FLOAT_EQ(object->GetComponent<engine::DirectionalLight>()->Intensity(), 0.5f);
    EXPECT_EQ(engine::Renderer::Find(engine), nullptr);
    EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().line;
}

// A bad shape name costs the object its mesh and not its existence: it is still created, with the
// shape None.
TEST(RenderTemplatesWithoutGl, AnUnknownMeshShapeIsOneClearLine) {
    engine::MemoryLogSink log;
    engine::Engine engine;
    engine::RegisterRenderComponents(engine.Components());
    engine::Object* object = engine.Templates().Instantiate(
        json::parse(R"({"name": "Odd", "components": [{"type": "MeshRenderer", "fields": {"mesh": "teapot"}}]})"), "test");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(log.Count("unknown mesh 'teapot'"), 1);
    EXPECT_EQ(object->GetComponent<engine::MeshRenderer>()->Description().shape, engine::MeshShape::None);
}

// `document` has to be well-formed JSON, since the test parses it before the library sees it; what
// is wrong is the content.
struct LibraryCase {
    const char* document;
    const char* problem;  // in the log line
};

TEST_F(TemplateRenderTest, MalformedLibrariesSayWhatIsWrong) {
    // Each document has one fault, so the log line can be tied to it. Among them are a colour with
    // two numbers where three are needed, a texture name that no render texture has, and a size
    // with a zero width.
    const LibraryCase cases[] = {
        {R"({"materials": {"A": {"color": [1, 0, 0]}}})", "needs \"shader\""},
        {R"({"materials": {"A": {"shader": "Shiny"}}})", "unknown shader 'Shiny'"},
        {R"({"materials": {"A": {"shader": "Lit", "colour": [1, 0, 0]}}})", "unknown key 'colour'"},
        {R"({"materials": {"A": {"shader": "Lit", "color": [1, 0]}}})", "\"color\" must be"},
        {R"({"materials": {"A": {"shader": "Lit", "textures": {"_PaintTex": "Nowhere"}}}})", "must name a render texture"},
        {R"({"renderTextures": {"T": {"size": [0, 4]}}})", "needs \"size\""},
        {R"({"shaders": {}})", "unknown key 'shaders'"},
    };
    for (const LibraryCase& c : cases) {
        // A new sink for each case, so the count starts at zero and doesn't pick up the lines of
        // the cases before.
        engine::MemoryLogSink log;
        EXPECT_FALSE(_renderer->Materials().Load(json::parse(c.document), "case")) << c.document;
        EXPECT_EQ(log.Count(c.problem), 1) << c.document << (log.Entries().empty() ? "" : "\n" + log.Entries()[0].line);
    }
    // Red came from the library loaded in SetUp and is still found after seven refused loads.
    EXPECT_NE(_renderer->Materials().Get("Red"), nullptr) << "what loaded before stays";
}

}  // namespace
}  // namespace render_test
