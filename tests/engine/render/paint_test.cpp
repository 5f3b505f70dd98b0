#include "render_fixture.h"

#include "engine/render/PaintCanvas.h"
#include "engine/render/RenderTexture.h"

namespace render_test {
namespace {
using engine::Color;

// The ground seen from straight above by an orthographic camera: screen x is world x,
// screen up is world +z, and the view spans 4.5 x 8 world units.
class PaintTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped()) return;
        engine::Camera& camera = AddCamera({0, 10, 0}, {90, 0, 0});
        camera.SetProjection(engine::Projection::Orthographic);
        camera.SetOrthographicSize(4);
        _canvas = engine::PaintCanvas::Create(*_renderer, {.minX = -8, .minZ = -8, .width = 16, .depth = 16, .resolution = 256});
        ASSERT_NE(_canvas, nullptr);
        _renderer->SetAmbient({1, 1, 1, 1});  // no light: colours read back as they are
        auto ground = MakeMaterial(_renderer->PaintedGroundShader(), {0.5f, 0.5f, 0.5f, 1});
        _canvas->BindTo(*ground);
        AddMesh(MakeMesh(engine::mesh_builders::Plane(16, 16)), ground);
    }
    void TearDown() override {
        _canvas.reset();  // before the renderer
        RenderTest::TearDown();
    }
    // Screen pixel of a world point on the ground.
    std::array<std::uint8_t, 4> At(const engine::PixelBuffer& image, float x, float z) {
        const float pixelsPerUnit = kHeight / 8.0f;
        return image.Pixel(kWidth / 2 + static_cast<int>(x * pixelsPerUnit), kHeight / 2 - static_cast<int>(z * pixelsPerUnit));
    }

    std::unique_ptr<engine::PaintCanvas> _canvas;
};

TEST_F(PaintTest, StampsStayOnTheGroundAcrossFrames) {
    _canvas->Stamp({1, 0, 2}, 0.8f, {1, 0, 0, 1});
    _canvas->Stamp({-1, 0, -2}, 0.8f, {0, 1, 0, 1});
    EXPECT_EQ(_canvas->PendingStamps(), 2u);
    Frame();
    EXPECT_EQ(_canvas->PendingStamps(), 0u);
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
        const engine::PixelBuffer image = Grab();
        EXPECT_TRUE(Near(At(image, 1, 2), 255, 0, 0)) << frame << " " << Describe(At(image, 1, 2));
        EXPECT_TRUE(Near(At(image, -1, -2), 0, 255, 0)) << frame << " " << Describe(At(image, -1, -2));
        EXPECT_TRUE(Near(At(image, 1, -2), 128, 128, 128)) << "bare ground " << Describe(At(image, 1, -2));
        EXPECT_TRUE(Near(At(image, 0, 0), 128, 128, 128));
    }
}

TEST_F(PaintTest, LaterStampsCoverEarlierOnesAndHalfAlphaMixes) {
    _canvas->Stamp({0, 0, 0}, 1, {1, 0, 0, 1});
    _canvas->Stamp({0, 0, 0}, 1, {0, 0, 1, 1});
    _canvas->Stamp({2, 0, 2}, 1, {1, 1, 1, 0.5f});
    Frame();
    const engine::PixelBuffer image = Grab();
    EXPECT_TRUE(Near(At(image, 0, 0), 0, 0, 255)) << Describe(At(image, 0, 0));
    EXPECT_TRUE(Near(At(image, 2, 2), 191, 191, 191)) << Describe(At(image, 2, 2));
}

TEST_F(PaintTest, ClearWipesDrawnAndPendingStamps) {
    _canvas->Stamp({0, 0, 0}, 1, {1, 0, 0, 1});
    Frame();
    ASSERT_TRUE(IsReddish(At(Grab(), 0, 0)));
    _canvas->Stamp({1, 0, 1}, 1, {1, 0, 0, 1});
    _canvas->Clear();
    Frame();
    const engine::PixelBuffer image = Grab();
    EXPECT_TRUE(Near(At(image, 0, 0), 128, 128, 128)) << Describe(At(image, 0, 0));
    EXPECT_TRUE(Near(At(image, 1, 1), 128, 128, 128)) << Describe(At(image, 1, 1));
}

TEST_F(PaintTest, StampLandsWhereTheWorldPositionMapsOnTheCanvas) {
    _canvas->Stamp({-4, 5, 4}, 0.5f, {1, 0, 0, 1});  // a quarter in along x, three quarters along z
    _canvas->Flush();
    const engine::PixelBuffer texture = Grab(&_canvas->Target());
    // Rows read top-down: v = 0.75 is a quarter of the way down.
    EXPECT_EQ(texture.Pixel(64, 64)[3], 255);
    EXPECT_EQ(texture.Pixel(64, 64)[0], 255);
    EXPECT_EQ(texture.Pixel(64, 192)[3], 0);
    EXPECT_EQ(texture.Pixel(192, 64)[3], 0);
    // Radius 0.5 of 16 units is 8 texels; the rim wobbles inside it.
    EXPECT_EQ(texture.Pixel(64 + 11, 64)[3], 0);
}

TEST_F(PaintTest, ManyStampsInOneFrameAreAllKept) {
    for (int i = 0; i < 600; ++i) _canvas->Stamp({-7.5f + 0.025f * static_cast<float>(i), 0, 3}, 0.3f, {1, 0, 0, 1});
    Frame();
    const engine::PixelBuffer image = Grab();
    for (const float x : {-2.0f, 0.0f, 2.0f}) EXPECT_TRUE(IsReddish(At(image, x, 3))) << x;
}

}  // namespace
}  // namespace render_test
