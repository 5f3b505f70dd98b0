// The quality level in force changes what the renderer draws: the window's cameras at a
// reduced scale (upscaled into the window) or multisampled, the paint texture's size, and
// the particles drawn.
#include "render_fixture.h"

#include "engine/render/MaterialLibrary.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTexture.h"

#include <nlohmann/json.hpp>

namespace {
using namespace render_test;

// The position in the list is the level's index: Low 0, Medium 1, High 2. Medium and High share a
// render scale and differ in samples, while Low differs from Medium in scale, so a change of size
// and a change of multisampling can be told apart.
constexpr std::string_view kLevels = R"({
  "default": "High", "softwareDefault": "Medium", "paintTexture": "Paint",
  "levels": [
    {"name": "Low", "renderScale": 0.5, "paintTextureSize": 64, "particleBudget": 10, "msaaSamples": 0},
    {"name": "Medium", "renderScale": 1, "paintTextureSize": 128, "particleBudget": 100, "msaaSamples": 0},
    {"name": "High", "renderScale": 1, "paintTextureSize": 256, "particleBudget": 1000, "msaaSamples": 4}
  ]})";

TEST(QualitySettingsTest, ReadsTheLevelsAndPicksTheDefaultForTheDriver) {
    engine::QualitySettings quality;
    ASSERT_TRUE(quality.LoadText(kLevels));
    EXPECT_EQ(quality.Names(), (std::vector<std::string>{"Low", "Medium", "High"}));
    EXPECT_EQ(quality.QualityLevelIndex(), 2) << "the file's default";
    // llvmpipe is Mesa's software rasteriser, so this driver string gets "softwareDefault", Medium
    // at index 1. The hardware string below gets "default", High at index 2.
    EXPECT_EQ(quality.DefaultIndex("Mesa/llvmpipe (LLVM 15.0.6, 256 bits) | OpenGL 4.5"), 1);
    EXPECT_EQ(quality.DefaultIndex("AMD/Radeon RX | OpenGL 4.6"), 2);
    // With three levels the valid indices are 0 to 2, so 3 is the first one past the end.
    EXPECT_FALSE(quality.SetQualityLevel(3));
    EXPECT_FALSE(quality.SetQualityLevel("Ultra"));
    EXPECT_EQ(quality.QualityLevelIndex(), 2) << "a level that does not exist changes nothing";
    EXPECT_FALSE(quality.LoadText(R"({"levels": []})"));
    EXPECT_EQ(quality.Levels().size(), 3u) << "a file without levels keeps the ones read";
}

class QualityRenderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // GTEST_SKIP in the base SetUp returns from that function alone. Without this check the
        // lines below would go through a null _renderer.
        if (IsSkipped()) return;
        ASSERT_TRUE(quality.LoadText(kLevels));
        // Paint is declared at 512, a width no level uses, so the 64, 128 or 256 seen later has to
        // come from the level in force.
        ASSERT_TRUE(_renderer->Materials().Load(nlohmann::json::parse(R"({"renderTextures": {"Paint": {"size": [512, 512]}}})"), "test"));
        // The renderer gets a pointer to the member, so a test changes the level on `quality` and
        // the next Frame draws with it. TearDown drops the renderer before this member is
        // destroyed.
        _renderer->SetQuality(&quality);
        AddCamera();
        AddCube({1, 0, 0, 1}, {0, 0, 0}, 0, 2);
    }
    engine::QualitySettings quality;
};

TEST_F(QualityRenderTest, EachLevelSetsTheDrawSizeSamplesAndPaintTexture) {
    struct Case {
        const char* level;
        int width, height, samples, paint;
    };
    // Low comes round again after High, so going back from 4 samples to 0 and from 90 x 160 to 45
    // x 80 is checked as well as going up.
    for (const Case c : {Case{"Low", kWidth / 2, kHeight / 2, 0, 64}, Case{"Medium", kWidth, kHeight, 0, 128},
                         Case{"High", kWidth, kHeight, 4, 256}, Case{"Low", kWidth / 2, kHeight / 2, 0, 64}}) {
        SCOPED_TRACE(c.level);
        ASSERT_TRUE(quality.SetQualityLevel(c.level));
        Frame();
        EXPECT_EQ(_renderer->WindowDrawSize().width, c.width);
        EXPECT_EQ(_renderer->WindowDrawSize().height, c.height);
        EXPECT_EQ(_renderer->WindowDrawSamples(), c.samples);
        EXPECT_EQ(_renderer->Materials().FindRenderTexture("Paint")->Size().width, c.paint);
        // Whatever the level, the picture reaches the whole window.
        const engine::PixelBuffer image = Grab();
        EXPECT_TRUE(IsReddish(image.Pixel(kWidth / 2, kHeight / 2))) << Describe(image.Pixel(kWidth / 2, kHeight / 2));
        EXPECT_TRUE(IsBackground(image.Pixel(2, 2))) << Describe(image.Pixel(2, 2));
        EXPECT_TRUE(IsBackground(image.Pixel(kWidth - 3, kHeight - 3))) << Describe(image.Pixel(kWidth - 3, kHeight - 3));
    }
}

TEST_F(QualityRenderTest, ParticlesDrawnStayWithinTheBudget) {
    engine::Object& fx = _engine->CreateObject("Burst");
    // The burst of 50 lies between the budgets of Low (10) and Medium (100), so Low draws 10 and
    // Medium the full 50. A lifetime of 10 seconds outlasts the two frames of 1/60 s, so no
    // particle dies between the counts.
    auto& particles = fx.AddComponent<engine::ParticleSystem>(
        engine::ParticleSettings{.burstCount = 50, .lifetime = 10, .maxParticles = 200});
    particles.Play();
    for (const auto& [level, drawn] : {std::pair{"Low", 10u}, std::pair{"Medium", 50u}}) {
        quality.SetQualityLevel(level);
        Frame();
        EXPECT_EQ(_renderer->LastFrame().particles, drawn) << level;
    }
    EXPECT_EQ(particles.AliveCount(), 50u) << "the budget limits drawing, not the simulation";
}

}  // namespace
