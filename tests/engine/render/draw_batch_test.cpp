// Repeated meshes draw instanced and sorted, and every copy still lands where its own
// transform puts it, lit the way its own rotation and scale turn its normals.
#include "render_fixture.h"

namespace {
using namespace render_test;

TEST_F(RenderTest, RepeatedMeshesDrawInOneCallEachAtItsPlace) {
    AddCamera({0, 0, -10});
    AddLight();
    const auto mesh = MakeMesh(engine::mesh_builders::Box({1, 1, 1}));
    const auto red = MakeMaterial(_renderer->LitShader(), {1, 0, 0, 1});
    const float xs[] = {-2.5f, 0, 2.5f};
    for (const float x : xs) AddMesh(mesh, red, {x, 0, 0});
    // A different material between them in enable order: the sort brings the copies together.
    AddMesh(mesh, MakeMaterial(_renderer->LitShader(), {0, 1, 0, 1}), {0, 3, 0});
    engine::MeshRenderer& turned = AddMesh(mesh, red, {0, -3, 0});
    turned.GetTransform().SetLocalEulerAngles({0, 180, 0});
    turned.GetTransform().SetLocalScale({2, 0.5f, 1});
    Frame();
    EXPECT_EQ(_renderer->LastFrame().meshes, 5u);
    EXPECT_EQ(_renderer->LastFrame().drawCalls, 2) << "four red copies in one call, the green one in another";

    const engine::PixelBuffer image = Grab();
    const float pixelsPerUnit = kHeight / (2 * 10 * std::tan(30.0f * 3.14159265f / 180));  // 60 degree view at 10
    auto at = [&](float x, float y) {
        return image.Pixel(static_cast<int>(kWidth / 2 + x * pixelsPerUnit), static_cast<int>(kHeight / 2 - y * pixelsPerUnit));
    };
    for (const float x : xs) EXPECT_TRUE(IsReddish(at(x, 0))) << x << " " << Describe(at(x, 0));
    EXPECT_TRUE(IsBackground(at(1.25f, 0))) << "nothing between the copies";
    EXPECT_TRUE(IsGreenish(at(0, 3))) << Describe(at(0, 3));
    // Its face towards the camera is the same shade as the unturned copy's: the normal
    // followed the rotation and the scale.
    const auto plain = at(0, 0), flipped = at(0, -3);
    EXPECT_TRUE(Near(flipped, plain[0], plain[1], plain[2], 4)) << Describe(flipped) << " vs " << Describe(plain);
}

}  // namespace
