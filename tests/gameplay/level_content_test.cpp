// The shipped level content: every piece and authored track loads, its paint balls are
// burstable triggers, and the level manager's template carries the full sets.
#include "level_test_fixture.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "gameplay/level/TrackConnector.h"
#include "gameplay/level/TrackModuleConnector.h"

namespace {

using LevelContentTest = LevelFixture;

// Every ball is a trigger sphere tagged "SplatIt"; returns (balls, start balls).
std::pair<int, int> CheckBalls(engine::Object& root, const std::string& what) {
    std::vector<PaintBall*> balls;
    // Gathers the balls at whatever depth they sit, since in an authored track they may hang below
    // other objects.
    root.GetComponentsInChildren(balls);
    int starts = 0;
    for (PaintBall* ball : balls) {
        const engine::Object& o = ball->GetObject();
        EXPECT_TRUE(o.CompareTag("SplatIt")) << what << " " << o.Name();
        const auto* sphere = o.GetComponent<engine::SphereCollider>();
        EXPECT_TRUE(sphere && sphere->IsTrigger()) << what << " " << o.Name();
        // The flag adds 1 for a start ball and 0 for another, so the sum is the number of start
        // balls.
        starts += ball->IsStartSplat();
    }
    return {static_cast<int>(balls.size()), starts};
}

TEST_F(LevelContentTest, PiecesLoadWithLabelsFloorsAndBalls) {
    env.log.Clear();
    // A failed ASSERT leaves just this lambda, so a broken piece ends its own check and the loops
    // below go on to the next.
    const auto check = [&](const engine::TemplateRef& ref) {
        engine::Object* piece = env.engine->Templates().Instantiate(ref);
        ASSERT_NE(piece, nullptr) << ref.path;
        // One check serves both lists, so either of the two component types will do.
        EXPECT_TRUE(piece->GetComponent<TrackModuleConnector>() || piece->GetComponent<TrackConnector>()) << ref.path;
        ASSERT_NE(piece->FindChild("TrackFloor"), nullptr) << ref.path;
        EXPECT_NE(piece->FindChild("TrackFloor")->GetComponent<engine::BoxCollider>(), nullptr) << ref.path;
        const auto [balls, starts] = CheckBalls(*piece, ref.path);
        EXPECT_GE(balls, 3) << ref.path;
        // A start ball in a module would fix the car's place in each loop that uses it and skip
        // the start draw, so the pieces carry none.
        EXPECT_EQ(starts, 0) << ref.path;
        env.engine->DestroyImmediate(*piece);
    };
    for (const auto& ref : Modules()) check(ref);
    for (const auto& ref : Connectors()) check(ref);
    // Loading the whole set has to log nothing; on failure the first line is shown, and the
    // emptiness test guards the index.
    EXPECT_EQ(env.log.Entries().size(), 0u) << (env.log.Entries().empty() ? "" : env.log.Entries()[0].line);
}

TEST_F(LevelContentTest, AuthoredTracksLoadAndSomeStartOnABall) {
    env.log.Clear();
    int withStart = 0;
    for (const auto& ref : FullTracks()) {
        engine::Object* track = env.engine->Templates().Instantiate(ref);
        ASSERT_NE(track, nullptr) << ref.path;
        const auto [balls, starts] = CheckBalls(*track, ref.path);
        EXPECT_GE(balls, 20) << ref.path;
        // With at most one start ball per track, the sum below counts tracks: 4 of them start on a
        // ball and the rest leave the start to a draw.
        EXPECT_LE(starts, 1) << ref.path;
        withStart += starts;
        env.engine->DestroyImmediate(*track);
    }
    EXPECT_EQ(withStart, 4);
    EXPECT_EQ(env.log.Entries().size(), 0u) << (env.log.Entries().empty() ? "" : env.log.Entries()[0].line);
}

TEST_F(LevelContentTest, TheLevelManagerTemplateCarriesTheSets) {
    engine::Object* object = env.engine->Templates().Instantiate("templates/Level/LevelManager.json");
    ASSERT_NE(object, nullptr);
    const LevelManager* m = object->GetComponent<LevelManager>();
    ASSERT_NE(m, nullptr);
    // Twelve tracks cover levels 1 to 12. Nine modules and nine connectors are one for each pair
    // of labels from 0 to 2.
    EXPECT_EQ(m->_fullTracks.size(), 12u);
    EXPECT_EQ(m->_trackModules.size(), 9u);
    EXPECT_EQ(m->_trackConnectors.size(), 9u);
    ASSERT_EQ(m->_experimentTracks.size(), 1u);
    EXPECT_EQ(m->_experimentTracks[0].ExperimentGroupID, "short_tracks");
    EXPECT_NE(m->_environmentManager.Get(), nullptr);
    // Compares pointers, so the reference has to lead to the child of this very instance and not
    // to another object of that name.
    EXPECT_EQ(m->_levelRoot.Get(), object->FindChild("LevelRoot"));
    EXPECT_EQ(m->_environmentManager->_bespokeEnvironments.size(), 12u);
}

}  // namespace
