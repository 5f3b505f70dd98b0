// What lies wholly below an opaque floor covering the whole view is left out of the frame,
// and the picture stays the same; where the view reaches past the floor, or the floor does
// not face the camera, everything is drawn.
#include "render_fixture.h"

namespace {
using namespace render_test;

TEST(MeshShape, OnlyAnUpwardFacingFlatMeshIsAFloor) {
    HeadlessGl gl;
    if (!gl) GTEST_SKIP() << "no OpenGL context on this machine: " << gl.why;
    engine::MeshData flipped = engine::mesh_builders::Plane(4, 4);
    for (std::size_t i = 0; i < flipped.indices.size(); i += 3) std::swap(flipped.indices[i + 1], flipped.indices[i + 2]);
    engine::MeshData holed = engine::mesh_builders::Plane(4, 4, 3);
    holed.indices.erase(holed.indices.begin() + 24, holed.indices.begin() + 27);  // a triangle of the middle cell
    engine::MeshData downward = engine::mesh_builders::Plane(4, 4);
    for (engine::Vertex& v : downward.vertices) v.normal = {0, -1, 0};
    const struct {
        const char* name;
        engine::MeshData data;
        bool floor;
    } cases[] = {
        {"plane", engine::mesh_builders::Plane(4, 4, 3), true},
        {"box", engine::mesh_builders::Box({4, 1, 4}), false},
        {"upright quad", engine::mesh_builders::Quad(4, 4), false},
        {"plane wound downwards", flipped, false},
        {"plane with downward normals", downward, false},
        {"plane with a hole", holed, false},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<engine::Mesh> mesh = engine::Mesh::Create(*gl.context, c.data);
        ASSERT_NE(mesh, nullptr) << c.name;
        EXPECT_EQ(mesh->IsUpFacingPlane(), c.floor) << c.name;
    }
}

class HiddenFloorTest : public RenderTest {
protected:
    // A camera above the floor looking down at it; the floor is `size` wide, the red cube
    // sits below it, the green one on it.
    void Build(float floorSize, engine::Vec3 floorEuler = {}) {
        AddCamera({0, 6, 0}, {90, 0, 0});
        AddLight({50, 30, 0});
        _floor = &AddMesh(MakeMesh(engine::mesh_builders::Plane(floorSize, floorSize)),
                          MakeMaterial(_renderer->LitShader(), {0.8f, 0.8f, 0.8f, 1}));
        _floor->GetTransform().SetLocalEulerAngles(floorEuler);
        AddCube({1, 0, 0, 1}, {0, -1.5f, 0}, 0, 1, true);
        AddCube({0, 1, 0, 1}, {1, 0.5f, 0}, 0, 1, true);
    }
    int Culled() const { return _renderer->LastFrame().culled; }
    engine::MeshRenderer* _floor = nullptr;
};

TEST_F(HiddenFloorTest, WhatIsBelowAFloorFillingTheViewIsLeftOutAndTheImageIsTheSame) {
    Build(40);
    Frame();
    EXPECT_EQ(Culled(), 1) << "the red cube under the floor";
    EXPECT_EQ(_renderer->LastFrame().meshes, 2u);
    const engine::PixelBuffer culled = Grab();
    // The same scene with the floor no longer a floor to the renderer (tilted a hair past its
    // level tolerance is enough): the cube below is drawn, and hidden.
    _floor->GetTransform().SetLocalEulerAngles({0.01f, 0, 0});
    Frame();
    EXPECT_EQ(Culled(), 0);
    const engine::PixelBuffer drawn = Grab();
    int differing = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const auto a = culled.Pixel(x, y), b = drawn.Pixel(x, y);
            if (!Near(a, b[0], b[1], b[2], 1)) ++differing;
            if (IsReddish(b)) ++differing;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(IsGreenish(Grab().Pixel(kWidth / 2 + 27, kHeight / 2))) << "the cube on the floor is drawn";
}

TEST_F(HiddenFloorTest, AFloorShortOfTheViewsEdgesHidesNothing) {
    Build(3);
    Frame();
    EXPECT_EQ(Culled(), 0);
    EXPECT_EQ(_renderer->LastFrame().meshes, 3u);
}

TEST_F(HiddenFloorTest, AFloorTurnedUpsideDownHidesNothing) {
    Build(40, {180, 0, 0});
    Frame();
    EXPECT_EQ(Culled(), 0);
    EXPECT_EQ(_renderer->LastFrame().meshes, 3u);
    EXPECT_TRUE(IsReddish(Centre())) << "seen through its back " << Describe(Centre());
}

}  // namespace
