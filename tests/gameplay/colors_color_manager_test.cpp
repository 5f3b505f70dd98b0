/*
 * Follows a level's colours from the planned profile to the places that show them. SetLevelProfile
 * stores a plan and OnLevelCreated uses it up, unless the level is a retry that keeps its colours.
 * The progress bar colour is static, while materials and the burst effect are reached through a
 * ColorTarget, which a recorder replaces here.
 */
#include "level_test_fixture.h"

#include "gameplay/colors/ColorTarget.h"
#include <optional>
#include <string>
#include <vector>

namespace {

// Writes each colour change as a line of text, so one comparison covers the targets, the values
// and their order. The weights 1, 2 and 4 give every mix of full or empty channels its own number:
// red is 1, green 2, blue 4 and white 7.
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

TEST_F(ColorManagerTest, RetriesKeepTheColoursAndOtherBuildsTakeThePlannedProfile) {
    CreateScene();
    struct Step {
        const char* name;
        std::int32_t attempts;
        bool keeps;
        std::int32_t planned, expectedIndex;
    };
    // The rows run in order on one manager. The retry expects index 2 because the first row left
    // it there, although its own plan is 0.
    const Step steps[] = {
        {"first build after start-up takes its profile even with attempts", 3, false, 2, 2},
        {"a retry keeps the colours", 1, true, 0, 2},
        {"a fresh level takes its profile", 0, false, 0, 0},
    };
    for (const Step& s : steps) {
        Progress().SetCurrentLevelAttempts(s.attempts);
        // Asked before the build, because the build changes the answer: with attempts above zero
        // the first row expects false, and the second, after a build, expects true.
        EXPECT_EQ(colors->KeepsCurrentColors(), s.keeps) << s.name;
        colors->SetLevelProfile(s.planned);
        colors->OnLevelCreated(nullptr);
        EXPECT_EQ(colors->LastProfileIndex(), s.expectedIndex) << s.name;
        EXPECT_EQ(ColorManager::kProgressBarColor(), colors->_colorProfiles[static_cast<std::size_t>(s.expectedIndex)].progressBarColor)
            << s.name;
    }
}

TEST_F(ColorManagerTest, WithoutAPlannedProfileTheColoursStay) {
    CreateScene();
    colors->SetLevelProfile(1);
    colors->OnLevelCreated(nullptr);
    ASSERT_EQ(colors->LastProfileIndex(), 1);
    // Zero attempts rule out a retry, so the colours can stay only because there is no usable
    // plan.
    Progress().SetCurrentLevelAttempts(0);
    for (std::optional<std::int32_t> planned : {std::optional<std::int32_t>{}, std::optional<std::int32_t>{3}}) {
        // Cleared in each round, so the count of 1 below belongs to this plan alone. An index of 3
        // is answered with the same log line as having no plan.
        env.log.Clear();
        colors->SetLevelProfile(planned);
        colors->OnLevelCreated(nullptr);
        EXPECT_EQ(colors->LastProfileIndex(), 1);
        EXPECT_EQ(env.log.Count("No profile was planned for this level"), 1);
    }
    // A profile is taken once: a second event without a new plan keeps the colours.
    colors->SetLevelProfile(0);
    colors->OnLevelCreated(nullptr);
    colors->OnLevelCreated(nullptr);
    EXPECT_EQ(colors->LastProfileIndex(), 0);
}

TEST_F(ColorManagerTest, AProfileReachesTheMaterialsAndTheBurstEffect) {
    CreateScene();
    RecordingTarget target;
    // The manager is handed the address of a local, so the recorder has to stay alive while the
    // level event runs.
    colors->SetColorTarget(&target);
    colors->_splatHitParticleSystem = &env.engine->CreateObject("SplatHit");
    colors->SetLevelProfile(2);
    colors->OnLevelCreated(nullptr);  // profile 2: blue
    EXPECT_EQ(target.lines, (std::vector<std::string>{"PaintBall _Color 4", "SplatMask _SplatColor 4", "SplatHit start 4"}));
}

TEST_F(ColorManagerTest, NoProfilesKeepTheColoursWithALogLine) {
    CreateScene();
    colors->_colorProfiles.clear();
    // The colour is static and may hold a value from an earlier test, so a known one is set first
    // to show that the event leaves it alone.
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
