/*
 * Renders small scenes through one or more cameras and checks the result by reading single pixels
 * back and by the renderer's counts for the last frame. A test builds its scene, calls Frame, and
 * only then grabs the image or reads LastFrame, whose numbers are replaced by the next frame.
 * Probes sit a few pixels away from expected edges, so rounding in rasterisation does not decide a
 * result. The parameterised fixtures run one scene over a table of settings, with the expected
 * outcome stored in the table or worked out from the parameter. Tests that draw twice rely on what
 * the first frame left behind.
 */
#include "render_fixture.h"

#include "engine/render/RenderTexture.h"

#include <ostream>
#include <string>

namespace render_test {
namespace {
using engine::ClearFlags;
using engine::Color;

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};

TEST_F(RenderTest, LitRedCubeFillsTheCentreAndLeavesTheCorners) {
    AddCamera({0, 0, -4});
    AddLight();
    AddCube(kRed, {}, 0, 1, /*lit=*/true);
    Frame();
    const engine::PixelBuffer image = Grab();
    const auto centre = image.Pixel(kWidth / 2, kHeight / 2);
    EXPECT_TRUE(IsReddish(centre)) << Describe(centre);
    // Facing the light head on: ambient + full lambert saturates red.
    EXPECT_GT(centre[0], 240) << Describe(centre);
    // The corners are probed one pixel in from the border, and show that the cube does not spill
    // over the whole view.
    for (const auto& [x, y] : {std::pair{1, 1}, {kWidth - 2, 1}, {1, kHeight - 2}, {kWidth - 2, kHeight - 2}})
        EXPECT_TRUE(IsBackground(image.Pixel(x, y))) << x << "," << y << " " << Describe(image.Pixel(x, y));
    // One cube is one draw of six faces with two triangles each.
    EXPECT_EQ(_renderer->LastFrame().drawCalls, 1);
    EXPECT_EQ(_renderer->LastFrame().triangles, 12u);
}

TEST_F(RenderTest, LightFromTheSideShadesTheFarSideDarker) {
    AddCamera({0, 0, -4});
    // Sets the level expected on the unlit side: 0.2 * 255 = 51.
    _renderer->SetAmbient({0.2f, 0.2f, 0.2f, 1});
    AddLight({0, 90, 0});  // travelling along +x: lights the sphere's -x side
    AddMesh(MakeMesh(engine::mesh_builders::Sphere(1.0f)), MakeMaterial(_renderer->LitShader(), {1, 1, 1, 1}));
    Frame();
    const engine::PixelBuffer image = Grab();
    // In a 90 by 160 window with a 60 degree view, one unit at distance 4 is about 35 pixels. 25
    // pixels is then about 0.7 of the sphere's radius, well inside its outline on both sides.
    const auto left = image.Pixel(kWidth / 2 - 25, kHeight / 2);
    const auto right = image.Pixel(kWidth / 2 + 25, kHeight / 2);
    EXPECT_GT(left[0], 180) << Describe(left);
    EXPECT_NEAR(right[0], 51, 4) << "ambient only " << Describe(right);
}

// A box of height 2 under an orthographic camera of half height 2 covers the middle half of
// the rows, however far away it is.
class OrthographicTest : public RenderTest, public ::testing::WithParamInterface<float> {};

TEST_P(OrthographicTest, SizeOnScreenDoesNotDependOnDistance) {
    engine::Camera& camera = AddCamera({0, 0, 0});
    camera.SetProjection(engine::Projection::Orthographic);
    camera.SetOrthographicSize(2);
    AddCube(kRed, {0, 0, GetParam()}, 0, 2);
    Frame();
    const engine::PixelBuffer image = Grab();
    // The half height of 2 shows four units from top to bottom, so a box of height 2 runs from the
    // first quarter to the third. The probes stay two or three pixels clear of both edges.
    const int top = kHeight / 4, bottom = kHeight * 3 / 4;
    EXPECT_TRUE(IsReddish(image.Pixel(kWidth / 2, top + 2))) << Describe(image.Pixel(kWidth / 2, top + 2));
    EXPECT_TRUE(IsReddish(image.Pixel(kWidth / 2, bottom - 3)));
    EXPECT_TRUE(IsBackground(image.Pixel(kWidth / 2, top - 3))) << Describe(image.Pixel(kWidth / 2, top - 3));
    EXPECT_TRUE(IsBackground(image.Pixel(kWidth / 2, bottom + 2)));
    // Width 2 of a visible width 4 * 90/160.
    const int halfWidthPx = static_cast<int>(kWidth / (4.0f * kWidth / kHeight));
    // The expression above reduces to kHeight / 4, which is one unit in pixels. At 90 by 160 that
    // is 40, so the outer probe falls on column 45 + 40 + 3 = 88, just inside the image. A
    // narrower window or a wider margin would push it out.
    EXPECT_TRUE(IsReddish(image.Pixel(kWidth / 2 + halfWidthPx - 3, kHeight / 2)));
    EXPECT_TRUE(IsBackground(image.Pixel(kWidth / 2 + halfWidthPx + 3, kHeight / 2)));
}

// Whole numbers print without a '.', so they can go into the test names as they are.
INSTANTIATE_TEST_SUITE_P(Distances, OrthographicTest, ::testing::Values(3.0f, 30.0f, 300.0f),
                         [](const auto& info) { return "At" + ::testing::PrintToString(info.param); });

TEST_F(RenderTest, PerspectiveShrinksWithDistance) {
    AddCamera({0, 0, 0});
    // At distance 30 the view reaches 30 * tan(30) = 17.3 units up, so a box reaching 1 unit
    // covers only about 6 percent of the half height. The row probed below is red in the
    // orthographic test and must be background here.
    AddCube(kRed, {0, 0, 30}, 0, 2);
    Frame();
    const engine::PixelBuffer image = Grab();
    EXPECT_TRUE(IsReddish(image.Pixel(kWidth / 2, kHeight / 2)));
    EXPECT_TRUE(IsBackground(image.Pixel(kWidth / 2, kHeight / 4 + 2)));
}

// Frame one draws a red cube; frame two moves it out of view. Only a full clear loses it.
struct ClearCase {
    const char* name;
    ClearFlags flags;
    bool keepsRed;
    friend void PrintTo(const ClearCase& c, std::ostream* os) { *os << c.name; }
};
// RenderTest is already a gtest fixture, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class ClearFlagsTest : public RenderTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(ClearFlagsTest, SecondFrameKeepsOrClearsTheFirst) {
    engine::Camera& camera = AddCamera();
    engine::MeshRenderer& cube = AddCube(kRed);
    Frame();
    // Stops here if the first frame shows no red, since the second frame would then have nothing
    // to keep or lose.
    ASSERT_TRUE(IsReddish(Centre()));
    camera.SetClearFlags(GetParam().flags);
    // Far outside the view, so the second frame draws nothing over the centre and its colour
    // depends on the clear alone.
    cube.GetTransform().SetLocalPosition({100, 0, 0});
    Frame();
    const auto centre = Centre();
    EXPECT_EQ(IsReddish(centre), GetParam().keepsRed) << Describe(centre);
    if (!GetParam().keepsRed) {
        EXPECT_TRUE(IsBackground(centre));
    }
}

INSTANTIATE_TEST_SUITE_P(Flags, ClearFlagsTest,
                         ::testing::Values(ClearCase{"SolidColor", ClearFlags::SolidColor, false},
                                           ClearCase{"DepthOnly", ClearFlags::DepthOnly, true},
                                           ClearCase{"Nothing", ClearFlags::Nothing, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A red cube on layer 0 behind a smaller green cube on layer 3.
struct MaskCase {
    const char* label;
    std::uint32_t mask;
    int expected;  // 0 red, 1 green, 2 background
    friend void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.label; }
};
class CullingMaskTest : public RenderTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(CullingMaskTest, OnlyLayersInTheMaskAreDrawn) {
    AddCamera().SetCullingMask(GetParam().mask);
    // The green cube is nearer and hides the red one at the centre. Masking out layer 3 uncovers
    // the red, so one pixel tells which layers were drawn.
    AddCube(kRed, {0, 0, 1}, 0);
    AddCube(kGreen, {0, 0, -1}, 3, 0.5f);
    Frame();
    const auto centre = Centre();
    switch (GetParam().expected) {
        case 0: EXPECT_TRUE(IsReddish(centre)) << Describe(centre); break;
        case 1: EXPECT_TRUE(IsGreenish(centre)) << Describe(centre); break;
        default: EXPECT_TRUE(IsBackground(centre)) << Describe(centre); break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Masks, CullingMaskTest,
    ::testing::Values(MaskCase{"Everything", engine::kEverything, 1},
                      MaskCase{"WithoutLayer3", engine::kEverything & ~engine::LayerBit(3), 0},
                      MaskCase{"OnlyLayer3", engine::LayerBit(3), 1}, MaskCase{"Nothing", 0, 2}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(RenderTest, CamerasDrawInDepthOrderNotCreationOrder) {
    // The overlay is created first but has the higher depth, so drawing in creation order would
    // let the main camera's red cover the green.
    engine::Camera& overlay = AddCamera();
    overlay.SetDepth(5);
    // Keeps the main camera's colours but drops its depth. Otherwise the red cube's nearer front
    // face would hide the green cube inside it.
    overlay.SetClearFlags(ClearFlags::DepthOnly);
    overlay.SetCullingMask(engine::LayerBit(1));
    engine::Camera& main = AddCamera();
    main.SetDepth(-1);
    main.SetCullingMask(engine::LayerBit(0));
    AddCube(kRed, {0, 0, 0}, 0, 3);
    AddCube(kGreen, {0, 0, 0}, 1, 0.5f);  // inside the red cube: seen only as an overlay
    Frame();
    // Green at the centre needs both the right camera order and the depth clear between them.
    EXPECT_TRUE(IsGreenish(Centre())) << Describe(Centre());
    EXPECT_EQ(_renderer->LastFrame().cameras, 2);
    overlay.SetDepth(-5);  // now drawn first, then cleared away by the main camera
    // The depth change must take effect on the very next frame, with no camera created again.
    Frame();
    EXPECT_TRUE(IsReddish(Centre())) << Describe(Centre());
}

struct HiddenCase {
    const char* label;
    // A plain function pointer, so the lambdas in the table cannot capture. They reach whatever
    // they need through the renderer they are given.
    void (*hide)(engine::MeshRenderer&);
    friend void PrintTo(const HiddenCase& c, std::ostream* os) { *os << c.label; }
};
class HiddenMeshTest : public RenderTest, public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(HiddenMeshTest, IsNotDrawn) {
    AddCamera();
    engine::MeshRenderer& cube = AddCube(kRed);
    GetParam().hide(cube);
    Frame();
    EXPECT_TRUE(IsBackground(Centre())) << Describe(Centre());
    EXPECT_EQ(_renderer->LastFrame().drawCalls, 0);
    // Only a mesh that is otherwise ready to draw gets as far as the view test and counts as
    // culled. The other cases drop out before it and leave the count at 0. The choice hangs on the
    // label text, so renaming that case must be done here too.
    EXPECT_EQ(_renderer->LastFrame().culled, std::string(GetParam().label) == "BehindTheCamera" ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, HiddenMeshTest,
    ::testing::Values(HiddenCase{"Disabled", [](engine::MeshRenderer& m) { m.SetEnabled(false); }},
                      HiddenCase{"ObjectInactive", [](engine::MeshRenderer& m) { m.GetObject().SetActive(false); }},
                      HiddenCase{"ParentInactive",
                                 [](engine::MeshRenderer& m) {
                                     // The cube's own object stays active, so it can only
                                     // disappear through its parent's state.
                                     engine::Object& parent = m.GetEngine().CreateObject("Parent");
                                     m.GetObject().SetParent(&parent);
                                     parent.SetActive(false);
                                 }},
                      HiddenCase{"NoMaterial", [](engine::MeshRenderer& m) { m.SetMaterial(nullptr); }},
                      HiddenCase{"BehindTheCamera",
                                 [](engine::MeshRenderer& m) { m.GetTransform().SetLocalPosition({0, 0, -10}); }}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(RenderTest, ChildFollowsItsParentsTransform) {
    AddCamera({0, 0, -6});
    engine::Object& parent = _engine->CreateObject("Parent");
    parent.GetTransform().SetLocalPosition({0, 1.5f, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    engine::MeshRenderer& cube = AddCube(kRed, {0, 0, 0}, 0, 0.5f);
    // Keeping the local values lets the parent's transform act on the cube: it moves up to y = 1.5
    // and doubles to a size of 1. Keeping the world pose would leave it at the origin, where the
    // next check expects background.
    cube.GetObject().SetParent(&parent, /*keepWorld=*/false);
    Frame();
    const engine::PixelBuffer image = Grab();
    // The cube now spans y = 1 to 2, so it no longer covers the middle of the view.
    EXPECT_TRUE(IsBackground(image.Pixel(kWidth / 2, kHeight / 2)));
    // Raised by 1.5 at distance 6 with a 60 degree view: about 0.43 of the half height up.
    const int y = kHeight / 2 - static_cast<int>(0.43f * kHeight / 2);
    EXPECT_TRUE(IsReddish(image.Pixel(kWidth / 2, y))) << Describe(image.Pixel(kWidth / 2, y));
}

TEST_F(RenderTest, TransparentMaterialBlendsOverTheOpaqueOnes) {
    AddCamera();
    // An alpha of 0.5 makes the result easy to work out: half of 255 red over half of 255 green is
    // about 128 each, with no blue.
    auto glass = MakeMaterial(_renderer->UnlitShader(), {1, 0, 0, 0.5f});
    glass->SetBlend(engine::BlendMode::Transparent);
    // Created first, yet drawn after the opaque green behind it.
    AddMesh(MakeMesh(engine::mesh_builders::Box()), glass, {0, 0, -1});
    AddCube(kGreen, {0, 0, 1}, 0, 2);
    Frame();
    EXPECT_TRUE(Near(Centre(), 128, 128, 0, 3)) << Describe(Centre());
}

TEST_F(RenderTest, RenderTextureThroughAFullScreenPass) {
    // The camera shares ownership of the target, while the test keeps its own pointer to read the
    // texture back later.
    auto target = std::shared_ptr<engine::RenderTexture>(engine::RenderTexture::Create(Context(), 64, 64));
    ASSERT_NE(target, nullptr);
    engine::Camera& camera = AddCamera();
    camera.SetTargetTexture(target);
    // Halves red and leaves the other channels alone, so a pixel of 255, 51, 0 in the texture
    // becomes 128, 51, 0 in the window. That tells the tinted copy from the untouched one.
    auto post = MakeMaterial(_renderer->FullScreenShader(), {0.5f, 1, 1, 1});
    camera.SetPostPass(post);
    AddCube(Color{1, 0.2f, 0, 1});
    Frame();
    // The texture holds the scene as drawn; the window holds it through the tinting pass.
    const engine::PixelBuffer texture = Grab(target.get());
    EXPECT_EQ(texture.width, 64);
    EXPECT_TRUE(Near(texture.Pixel(32, 32), 255, 51, 0)) << Describe(texture.Pixel(32, 32));
    EXPECT_TRUE(IsBackground(texture.Pixel(1, 1)));
    const engine::PixelBuffer window = Grab();
    EXPECT_TRUE(Near(window.Pixel(kWidth / 2, kHeight / 2), 128, 51, 0)) << Describe(window.Pixel(kWidth / 2, kHeight / 2));
    EXPECT_TRUE(IsBackground(window.Pixel(1, 1))) << Describe(window.Pixel(1, 1));
}

// A camera keeping its image in a texture (the paint camera) draws an unchanged list only
// until the repeated blends have settled, then leaves the texture alone until the list
// changes or something else draws into or clears the texture.
TEST_F(RenderTest, KeptImageRestsWhileItsDrawsWouldRepeat) {
    auto target = std::shared_ptr<engine::RenderTexture>(engine::RenderTexture::Create(Context(), 64, 64));
    ASSERT_NE(target, nullptr);
    engine::Camera& camera = AddCamera();
    camera.SetTargetTexture(target);
    // Starts the texture at zero in all four channels, so the blended values checked later come
    // from the stamp alone.
    camera.SetBackgroundColor({0, 0, 0, 0});
    auto stamp = MakeMaterial(_renderer->UnlitShader(), {1, 0, 0, 0.5f});
    stamp->SetBlend(engine::BlendMode::Transparent);
    engine::MeshRenderer& cube = AddMesh(MakeMesh(engine::mesh_builders::Box()), stamp);
    Frame();  // cleared once, as the paint camera is on its first frame
    // From here on each draw blends over the previous result, which is why repeated frames move
    // the colour towards full red.
    camera.SetClearFlags(ClearFlags::Nothing);
    // The scene has a single mesh, so the sum is the number of frames in which the camera really
    // drew.
    auto drawsOver = [&](int frames) {
        int draws = 0;
        for (int i = 0; i < frames; ++i) {
            Frame();
            draws += _renderer->LastFrame().drawCalls;
        }
        return draws;
    };
    // 21 of the 30 frames must draw nothing. With the first frame, ten blends are in the texture,
    // which leaves red at 1 - 0.5^10, or about 254.8 of 255.
    EXPECT_EQ(drawsOver(30), 9);  // the first draw and eight settling repeats
    // Ten half-alpha blends: the red is all but full. Reading the texture leaves it resting.
    EXPECT_TRUE(Near(Grab(target.get()).Pixel(32, 32), 255, 0, 0, 2)) << Describe(Grab(target.get()).Pixel(32, 32));
    // Grabbing the texture in between must not count as a change, or this would draw again.
    EXPECT_EQ(drawsOver(5), 0);

    cube.GetTransform().SetLocalPosition({0.2f, 0, 0});
    // Asked for one frame at a time, to show that the change is noticed on the very next frame.
    // The eight settling repeats then follow as before. The shift of 0.2 keeps the centre covered.
    EXPECT_EQ(drawsOver(1), 1);
    EXPECT_EQ(drawsOver(20), 8);
    // Changes the material but not the object or the list's length, and must still wake the
    // camera.
    stamp->SetMainColor({0, 1, 0, 0.5f});
    EXPECT_EQ(drawsOver(1), 1);
    EXPECT_EQ(drawsOver(20), 8);

    _renderer->Clear(target.get(), {0, 0, 0, 0});
    // The list is unchanged here, so only the clear can cause this draw.
    EXPECT_EQ(drawsOver(1), 1);
    // A single half-alpha blend over zero gives green 128. Any red left would mean that the clear
    // did not reach the texture.
    EXPECT_TRUE(Near(Grab(target.get()).Pixel(32, 32), 0, 128, 0, 2)) << Describe(Grab(target.get()).Pixel(32, 32));
}

TEST_F(RenderTest, BlitIntoAnotherRenderTexture) {
    auto source = engine::RenderTexture::Create(Context(), 32, 32);
    auto destination = engine::RenderTexture::Create(Context(), 16, 16);
    ASSERT_TRUE(source && destination);
    engine::Camera& camera = AddCamera();
    // Ownership passes to the camera, so from here on the source is reached through TargetTexture
    // and the local pointer is empty.
    camera.SetTargetTexture(std::shared_ptr<engine::RenderTexture>(std::move(source)));
    AddCube(kRed, {}, 0, 6);  // fills the view
    Frame();
    engine::Material tint(_renderer->FullScreenShader());
    // White leaves the colours as they are, so the red read back is the source's own.
    tint.SetMainColor({1, 1, 1, 1});
    // The destination is half the source's size on each side, so the blit must scale to fill it.
    // Its centre is pixel 8, 8.
    _renderer->Blit(camera.TargetTexture()->ColorTexture(), tint, destination.get());
    EXPECT_TRUE(Near(Grab(destination.get()).Pixel(8, 8), 255, 0, 0)) << Describe(Grab(destination.get()).Pixel(8, 8));
}

}  // namespace
}  // namespace render_test
