// The level drawn as the game draws it: the shipped car, paint and camera templates and
// the material library under an off-screen renderer, the autopilot driving. Once the level
// runs, drawing its frames allocates nothing on the heap.
#include "level_test_fixture.h"

#include "engine/render/render_fixture.h"
#include "support/CountingAllocator.h"

#include "consent/GdprManager.h"
#include "engine/core/AssetRoot.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/Renderer.h"
#include "gameplay/autopilot/Autopilot.h"

#include <nlohmann/json.hpp>

namespace {

class LevelRenderTest : public LevelFixture {
protected:
    // One context for the suite: the engine of each test frees its meshes after the test body.
    static void SetUpTestSuite() { _gl = new render_test::HeadlessGl(engine::GlFlavor::Desktop33, 540, 960); }
    static void TearDownTestSuite() {
        delete _gl;
        _gl = nullptr;
    }

    void SetUp() override {
        if (!*_gl) GTEST_SKIP() << "no OpenGL context on this machine: " << _gl->why;
        std::filesystem::copy(std::filesystem::path(engine::DefaultAssetRoot()) / "materials",
                              std::filesystem::path(env.engine->AssetRoot()) / "materials");
        renderer = engine::Renderer::Create(*env.engine, *_gl->context);
        ASSERT_NE(renderer, nullptr);
        counting = std::make_unique<CountingRenderer>(*renderer);
        env.engine->SetFrameRenderer(counting.get());
    }
    void TearDown() override {
        if (renderer) env.engine->SetFrameRenderer(nullptr);
        renderer.reset();  // before the engine it made its object in
    }

    // Counts what the renderer alone allocates, apart from the game's own frame.
    class CountingRenderer final : public engine::FrameRenderer {
    public:
        explicit CountingRenderer(engine::Renderer& renderer) : _renderer(renderer) {}
        void Render() override {
            const std::size_t before = test::AllocationCount();
            _renderer.Render();
            allocations += test::AllocationCount() - before;
        }
        std::size_t allocations = 0;

    private:
        engine::Renderer& _renderer;
    };

    static render_test::HeadlessGl* _gl;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<CountingRenderer> counting;
};
render_test::HeadlessGl* LevelRenderTest::_gl = nullptr;

TEST_F(LevelRenderTest, ALevelInProgressDrawsWithoutAllocating) {
    GdprManager::AcceptTermsOfService();
    engine::Input& input = env.Input();
    Progress().SetLevelCounter(12);  // the largest authored track
    // The shipped sun, from the level manager's template.
    const nlohmann::json* manager = env.engine->Templates().Load("templates/Level/LevelManager.json");
    ASSERT_NE(manager, nullptr);
    for (const nlohmann::json& child : (*manager)["children"])
        if (child.value("name", "") == "Sun") {
            ASSERT_NE(env.engine->Templates().Instantiate(child, "sun"), nullptr);
        }
    LevelManager& levels = CreateScene([](LevelManager& m) {
        m._carTemplate = Ref("Car/Car.json");
        m._splatManagerTemplate = Ref("Paint/SplatManager.json");
        m._splatCameraSetup = Ref("Camera/SplatCameraRig.json");
    });
    // The fixture's camera object follows the car; it draws as the main camera template does.
    const engine::Object* mainCamera = env.engine->Templates().Instantiate("templates/Camera/MainCamera.json");
    ASSERT_NE(mainCamera, nullptr);
    const engine::Camera& look = *mainCamera->GetComponent<engine::Camera>();
    engine::Camera& eye = camera->GetObject().AddComponent<engine::Camera>();
    eye.SetFieldOfView(look.FieldOfView());
    eye.SetCullingMask(look.CullingMask());
    eye.SetBackgroundColor(look.BackgroundColor());
    env.engine->Destroy(*const_cast<engine::Object*>(mainCamera));
    env.RunFrames(2);
    ASSERT_NE(levels.Car(), nullptr);

    Autopilot pilot;
    pilot.Plan(levels.CurrentPaintBalls(), *levels.Car());
    Events().OnStartGame.Call(nullptr);
    const auto drive = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            pilot.Update(*levels.Car(), input);
            env.engine->RunFrame(GameTestEnvironment::kFrame);
        }
    };
    drive(180);  // the motor starts, bursts fill the pools, every mesh and material is looked up
    EXPECT_GT(renderer->LastFrame().meshes, 40u);
    EXPECT_LT(renderer->LastFrame().drawCalls, static_cast<int>(renderer->LastFrame().meshes))
        << "repeated meshes (the balls, the track pieces) draw instanced";
    EXPECT_GT(renderer->LastFrame().culled, 0) << "the track reaches out of view";
    EXPECT_EQ(renderer->LastFrame().cameras, 2) << "the main camera and the paint camera";
    EXPECT_FALSE(env.log.Contains("No material")) << "every template material is in the library";
    {
        engine::log::RemoveSink(&env.log);
        counting->allocations = 0;
        drive(300);
        engine::log::AddSink(&env.log);
        EXPECT_EQ(counting->allocations, 0u) << "five seconds of a drawn level: bursts, paint, splats enabled and disabled";
    }

    // Paint stays on the ground: the paint texture holds colour where the car has been.
    const engine::RenderTexture* paint = renderer->Materials().FindRenderTexture("Paint").get();
    ASSERT_NE(paint, nullptr);
    engine::PixelBuffer pixels;
    ASSERT_TRUE(engine::ReadPixels(*_gl->context, paint, pixels));
    int painted = 0;
    for (int y = 0; y < pixels.height; y += 4)
        for (int x = 0; x < pixels.width; x += 4) painted += pixels.Pixel(x, y)[3] > 200;
    EXPECT_GT(painted, 500) << "of " << (pixels.width / 4) * (pixels.height / 4) << " sampled texels";
}

}  // namespace
