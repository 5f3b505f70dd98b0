// Preview render scenes: one per object being rendered, far apart, reused after cleaning.
#include "engine/render/render_fixture.h"

#include "device/ModelRenderTextureManager.h"
#include "engine/render/RenderTexture.h"

namespace render_test {
namespace {

using Manager = ModelRenderTextureManager;

// Works on the one manager behind Manager::Instance(), so each test has to start without scenes
// left by the one before.
class ModelRenderTextureTest : public RenderTest {
protected:
    // The manager goes first, so that it lets go of its cameras and models before the base fixture
    // is taken down. Leaving it alive would carry its scenes into the next test.
    void TearDown() override {
        Manager::Destroy();
        RenderTest::TearDown();
    }
    // A red cube with a child named "Wheel", which lets a test see whether a change reaches the
    // descendants. The local z of 4 becomes the distance from the render camera once the model is
    // parented to it.
    engine::Object& Model(const char* name) {
        engine::Object& model = AddCube({1, 0, 0, 1}).GetObject();
        model.SetName(name);
        _engine->CreateObject("Wheel", &model);
        model.GetTransform().SetLocalPosition({0, 0, 4});
        return model;
    }
    // World position of the camera of one scene; the index must be below RenderScenes().size().
    static engine::Vec3 CameraPosition(std::size_t index) {
        return Manager::Instance().RenderScenes()[index].cameraObject->GetTransform().Position();
    }
};

TEST_F(ModelRenderTextureTest, RendersTheObjectAloneOnItsLayer) {
    AddCamera();  // a main camera, which keeps its own view
    engine::Object& model = Model("Car");
    const auto texture = Manager::Instance().GetRenderTexture(model, Manager::CameraConfig{40});
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Size().width, Manager::RenderTextureWidth);
    const Manager::RenderScene& scene = Manager::Instance().RenderScenes().front();
    EXPECT_TRUE(scene.IsRendering());
    EXPECT_EQ(scene.cameraObject->Name(), "Render Camera");
    EXPECT_TRUE(scene.cameraObject->ActiveSelf());
    EXPECT_FLOAT_EQ(scene.cameraObject->GetComponent<engine::Camera>()->FieldOfView(), 40);
    // The model is moved under the camera's object, so from here on it follows that object's
    // activity and lifetime.
    EXPECT_EQ(model.Parent(), scene.cameraObject.Get());
    EXPECT_EQ(model.GetTransform().LocalPosition(), (engine::Vec3{0, 0, 4})) << "local placement kept";
    EXPECT_EQ(model.Layer(), Manager::kRenderLayerIndex);
    // The child has to change layer along with its parent, or part of the model would be left out
    // of the preview.
    EXPECT_EQ(model.Children().front()->Layer(), Manager::kRenderLayerIndex);

    Frame();
    const engine::PixelBuffer image = Grab(texture.get());
    // The cube covers (256, 256) and leaves the corner at (2, 2) bare. Index 3 of a pixel is its
    // alpha.
    EXPECT_TRUE(IsReddish(image.Pixel(256, 256))) << Describe(image.Pixel(256, 256));
    EXPECT_EQ(image.Pixel(2, 2)[3], 0) << "clears to transparent black";
}

// Scene number i stands at x = -10000 * i, which gives 0, -10000 and -20000 for the three made
// here. The distance keeps one model out of another camera's view.
TEST_F(ModelRenderTextureTest, BusyScenesAddCamerasFurtherAlongAndCleanedOnesAreReused) {
    const auto first = Manager::Instance().GetRenderTexture(Model("A"));
    const auto second = Manager::Instance().GetRenderTexture(Model("B"));
    ASSERT_EQ(Manager::Instance().RenderScenes().size(), 2u);
    EXPECT_NE(first, second);
    EXPECT_EQ(CameraPosition(0), (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(CameraPosition(1), (engine::Vec3{-10000, 0, 0}));

    // Cleaning keeps the scenes with their cameras and textures and only marks them free, so the
    // list still has two entries afterwards.
    Manager::Instance().CleanAll();
    for (const auto& scene : Manager::Instance().RenderScenes()) {
        EXPECT_FALSE(scene.IsRendering());
        EXPECT_FALSE(scene.cameraObject->ActiveSelf());
    }
    // Lets the engine carry out the destruction before the object is looked up by name.
    Frame();
    EXPECT_EQ(_engine->FindObject("A"), nullptr) << "cleaning destroys the rendered objects";

    // Free scenes are handed out from the front of the list: C gets the texture of A, D that of B,
    // and only E, finding both busy, makes a third scene.
    EXPECT_EQ(Manager::Instance().GetRenderTexture(Model("C")), first);
    EXPECT_EQ(Manager::Instance().RenderScenes().size(), 2u);
    EXPECT_EQ(Manager::Instance().GetRenderTexture(Model("D")), second);
    const auto third = Manager::Instance().GetRenderTexture(Model("E"));
    ASSERT_EQ(Manager::Instance().RenderScenes().size(), 3u);
    EXPECT_EQ(third, Manager::Instance().RenderScenes()[2].renderTexture);
    EXPECT_EQ(CameraPosition(2), (engine::Vec3{-20000, 0, 0}));
}

TEST_F(ModelRenderTextureTest, DestroyRemovesEverythingAndStartsAfresh) {
    engine::Object& model = Model("A");
    Manager::Instance().GetRenderTexture(model);
    Manager::Destroy();
    Frame();
    EXPECT_EQ(_engine->FindObject("A"), nullptr);
    EXPECT_EQ(_engine->FindObject("Render Camera"), nullptr);
    // Instance() makes a new, empty manager after Destroy(), and TearDown then removes that one.
    EXPECT_TRUE(Manager::Instance().RenderScenes().empty());
}

}  // namespace
}  // namespace render_test
