#include "level_test_fixture.h"

#include "gameplay/colors/ColorTarget.h"
#include "gameplay/level/SharedRandom.h"

#include <string>
#include <vector>

namespace {

class RecordingTarget final : public ColorTarget {
public:
    void SetMaterialColor(std::string_view material, std::string_view property, engine::Color color) override {
        lines.push_back(fmt::format("{} {} {}", material, property, color.r + 2 * color.g + 4 * color.b));
    }
    void SetParticleStartColor(engine::Object& system, engine::Color color) override {
        lines.push_back(fmt::format("{} start {}", system.Name(), color.r + 2 * color.g + 4 * color.b));
    }
    std::vector<std::string> lines;
};

using ColorManagerTest = LevelFixture;

TEST_F(ColorManagerTest, RetriesKeepTheColoursAndOtherBuildsDraw) {
    CreateScene();
    colors->_useSeededRandomProfiles = true;
    auto& random = Vantorel::SharedRandom::Instance();
    // Seeds whose first draw over three profiles differ: 0 gives 2, 1 gives 0.
    struct Step {
        const char* name;
        std::int32_t attempts, seed, expectedIndex;
    };
    const Step steps[] = {
        {"first build after start-up draws even with attempts", 3, 0, 2},
        {"a retry keeps the colours", 1, 1, 2},
        {"a fresh level draws", 0, 1, 0},
    };
    for (const Step& s : steps) {
        Progress().SetCurrentLevelAttempts(s.attempts);
        random.SetSeed(s.seed);
        colors->OnLevelCreated(nullptr);
        EXPECT_EQ(colors->LastProfileIndex(), s.expectedIndex) << s.name;
        EXPECT_EQ(ColorManager::kProgressBarColor(), colors->_colorProfiles[static_cast<std::size_t>(s.expectedIndex)].progressBarColor)
            << s.name;
    }
}

TEST_F(ColorManagerTest, AProfileReachesTheMaterialsAndTheBurstEffect) {
    CreateScene();
    RecordingTarget target;
    colors->SetColorTarget(&target);
    colors->_splatHitParticleSystem = &env.engine->CreateObject("SplatHit");
    Vantorel::SharedRandom::Instance().SetSeed(0);
    colors->OnLevelCreated(nullptr);  // profile 2: blue
    EXPECT_EQ(target.lines, (std::vector<std::string>{"PaintBall _Color 4", "SplatMask _SplatColor 4", "SplatHit start 4"}));
}

TEST_F(ColorManagerTest, NoProfilesKeepTheColoursWithALogLine) {
    CreateScene();
    colors->_colorProfiles.clear();
    ColorManager::SetProgressBarColor({0.5f, 0.5f, 0.5f, 0.05f});
    colors->OnLevelCreated(nullptr);
    EXPECT_EQ(env.log.Count("No colour profiles configured"), 1);
    EXPECT_EQ(ColorManager::kProgressBarColor(), (engine::Color{0.5f, 0.5f, 0.5f, 0.05f}));
}

TEST_F(ColorManagerTest, TheColourTemplateOffersSevenProfiles) {
    engine::Object* object = env.engine->Templates().Instantiate("templates/Colors/ColorManager.json");
    ASSERT_NE(object, nullptr);
    const ColorManager* manager = object->GetComponent<ColorManager>();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->_colorProfiles.size(), 7u);
    for (const ColorProfile& p : manager->_colorProfiles) EXPECT_GT(p.progressBarColor.a, 0.1f) << "a drawn profile is kept on retries";
}

}  // namespace
