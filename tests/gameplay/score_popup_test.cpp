// Score pop-ups: the label text, placement, the pool growing and being reused, and no
// allocation per pop-up once warm.
#include "scoring_test_fixture.h"

#include "support/CountingAllocator.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/scorepopups/ScoreEffect.h"
#include "util/NumberFormat.h"

namespace {

class ScorePopupTest : public ScoringFixture {
protected:
    // The object is inactive while the template and count are set, so the manager first runs with
    // both in place. A caller gets it back with its labels made and idle.
    ScoreEffectManager& CreateManager(int preCached) {
        engine::Object& object = env.engine->CreateObject("ScoreEffects");
        object.SetActive(false);
        auto& m = object.AddComponent<ScoreEffectManager>();
        m._scoreEffectTemplate = Ref("ScorePopup/ScoreEffect.json");
        m._numberOfPreCachedEffects = preCached;
        object.SetActive(true);
        env.RunFrames(1);  // its first tick makes the labels
        return m;
    }
    // Reads the labels in use from the manager's children, as opposed to its idle list. The result
    // is a snapshot in child order, so it has to be taken again after a frame or another pop-up.
    std::vector<ScoreEffect*> Active(const ScoreEffectManager& m) const {
        std::vector<ScoreEffect*> out;
        for (engine::Object* child : m.GetObject().Children())
            if (child->ActiveSelf())
                if (auto* e = child->GetComponent<ScoreEffect>()) out.push_back(e);
        return out;
    }
    // Long enough for the label's animation (0.8 s) to end.
    void RunAnimationOut() { env.RunFrames(60); }
};

TEST_F(ScorePopupTest, ThePointsShowWithAPlusSignAndDigitGrouping) {
    ScoreEffectManager& m = CreateManager(3);
    ASSERT_EQ(m.IdleCount(), 3u);
    EXPECT_TRUE(Active(m).empty()) << "pooled labels are inactive";
    m.PlayScoreEffect({1, 0, 2}, 1500);
    const auto active = Active(m);
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0]->LabelText(), "+1,500");
    const engine::Vec3 p = active[0]->GetTransform().Position();
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    // The label floats 3.5 above the scoring position, while x and z are kept.
    EXPECT_NEAR(p.y, 3.5f, 1e-5f);
    EXPECT_NEAR(p.z, 2.0f, 1e-5f);
    EXPECT_EQ(m.IdleCount(), 2u);
    m.PlayScoreEffect({0, 0, 0}, 7);
    EXPECT_EQ(Active(m).size(), 2u);
    // Which child the second label is depends on the pool's order, so the text is searched for
    // instead of indexed.
    bool seven = false;
    for (const ScoreEffect* e : Active(m)) seven |= e->LabelText() == "+7";
    EXPECT_TRUE(seven);
}

TEST_F(ScorePopupTest, TheGroupingFollowsTheSeparator) {
    ScoreEffectManager& m = CreateManager(1);
    util::SetGroupingSeparator('.');
    m.PlayScoreEffect({}, 1234567);
    // Put back before the assertions, because a failing ASSERT leaves the test at once and later
    // tests would format with a dot. The label still shows dots afterwards, as its text was set
    // when the pop-up was played.
    util::SetGroupingSeparator(',');
    ASSERT_EQ(Active(m).size(), 1u);
    EXPECT_EQ(Active(m)[0]->LabelText(), "+1.234.567");
}

TEST_F(ScorePopupTest, ThePoolGrowsByOneLabelPerRequestBeyondThePreMade) {
    ScoreEffectManager& m = CreateManager(2);
    EXPECT_EQ(m.CreatedCount(), 2);
    // No frame runs between the requests, so no label can come back: two are taken from the pool
    // and three are made, five in all.
    for (int i = 0; i < 5; ++i) m.PlayScoreEffect({}, 10);
    EXPECT_EQ(m.CreatedCount(), 5);
    EXPECT_EQ(m.IdleCount(), 0u);
    EXPECT_EQ(Active(m).size(), 5u);
}

TEST_F(ScorePopupTest, ALabelWhoseAnimationEndsIsReusedInactive) {
    ScoreEffectManager& m = CreateManager(1);
    m.PlayScoreEffect({}, 5);
    ASSERT_EQ(Active(m).size(), 1u);
    ScoreEffect* first = Active(m)[0];
    RunAnimationOut();
    EXPECT_TRUE(Active(m).empty());
    EXPECT_FALSE(first->GetObject().ActiveSelf());
    EXPECT_EQ(m.IdleCount(), 1u);
    m.PlayScoreEffect({}, 6);
    ASSERT_EQ(Active(m).size(), 1u);
    // The same object has to return with new text. Together with a created count of 1 this rules
    // out a fresh label in its place.
    EXPECT_EQ(Active(m)[0], first);
    EXPECT_EQ(first->LabelText(), "+6");
    EXPECT_EQ(m.CreatedCount(), 1);
}

TEST_F(ScorePopupTest, ALabelFacesTheMainCamera) {
    ScoreEffectManager& m = CreateManager(1);
    engine::Object& cameraObject = env.engine->CreateObject("MainCamera");
    cameraObject.AddComponent<CameraControl>();
    // At the label's own height, 0 + 3.5, so the direction from label to camera is level and the
    // expected forward is exactly (0, 0, -1).
    cameraObject.GetTransform().SetPosition({0, 3.5f, -10});
    m.PlayScoreEffect({}, 1);
    env.RunFrames(2);
    ASSERT_EQ(Active(m).size(), 1u);
    const ScoreEffect& e = *Active(m)[0];
    EXPECT_EQ(e.Camera(), &cameraObject);
    const engine::Vec3 forward = engine::Rotate(e.GetTransform().Rotation(), {0, 0, 1});
    EXPECT_NEAR(forward.z, -1.0f, 1e-4f) << "looks along -z, at the camera";
}

TEST_F(ScorePopupTest, TheManagerKeepsTheCameraAndFindsANewOneWhenItGoes) {
    ScoreEffectManager& m = CreateManager(2);
    EXPECT_EQ(m.MainCamera(), nullptr);
    engine::Object& first = env.engine->CreateObject("MainCamera");
    first.AddComponent<CameraControl>();
    m.PlayScoreEffect({}, 1);
    m.PlayScoreEffect({}, 2);
    // Both labels were made before the camera existed, so they must be given it when played, not
    // when created.
    for (const ScoreEffect* e : Active(m)) EXPECT_EQ(e->Camera(), &first);

    env.engine->Destroy(first);
    // Destroy is deferred, so a frame has to pass before the old camera is gone and the search can
    // find just the new one.
    env.RunFrames(1);
    engine::Object& second = env.engine->CreateObject("MainCamera");
    second.AddComponent<CameraControl>();
    // Both pre-made labels are still playing, so this one is created on request and is the
    // manager's last child, which the check below relies on.
    m.PlayScoreEffect({}, 3);  // a label made now
    EXPECT_EQ(m.MainCamera(), &second);
    ASSERT_EQ(Active(m).size(), 3u);
    EXPECT_EQ(Active(m).back()->Camera(), &second);
}

TEST_F(ScorePopupTest, TheLabelIsDrawnWhereTheMainCameraSeesItsBurst) {
    ScoreEffectManager& m = CreateManager(2);
    engine::Object& cameraObject = env.engine->CreateObject("MainCamera");
    cameraObject.AddComponent<engine::Camera>();
    cameraObject.AddComponent<CameraControl>();
    cameraObject.GetTransform().SetPosition({0, 0, -10});  // looking along +z
    m.PlayScoreEffect({0, -3.5f, 0}, 1);                   // at the camera's height: the screen's centre
    // Raised by 3.5, this label stands at (3, 2, 0) with the camera's axis at x 0, y 0, so both of
    // its screen offsets are positive.
    m.PlayScoreEffect({3, -1.5f, 0}, 2);                   // right of it and above
    env.RunFrames(1);
    ASSERT_EQ(Active(m).size(), 2u);
    for (const ScoreEffect* e : Active(m)) {
        const engine::Object* anchor = e->GetObject().FindChild("Canvas/Anchor");
        ASSERT_NE(anchor, nullptr);
        const engine::Vec2 at = anchor->GetComponent<engine::RectTransform>()->AnchoredPosition();
        if (e->LabelText() == "+1") {
            EXPECT_NEAR(at.x, 0, 0.5f);
            EXPECT_NEAR(at.y, 0, 0.5f);
        } else {
            EXPECT_GT(at.x, 50);
            EXPECT_GT(at.y, 50);
        }
    }
    // Behind the camera it is not drawn mirrored onto the screen.
    cameraObject.GetTransform().SetPosition({0, 0, 10});
    // The camera still looks along +z, so from z 10 both labels are behind it. A plain projection
    // would flip them back onto the screen; they are expected far below it instead.
    env.RunFrames(1);
    for (const ScoreEffect* e : Active(m))
        EXPECT_LT(e->GetObject().FindChild("Canvas/Anchor")->GetComponent<engine::RectTransform>()->AnchoredPosition().y,
                  -10000);
}

TEST_F(ScorePopupTest, PopUpsAllocateNothingOnceWarm) {
    ScoreEffectManager& m = CreateManager(4);
    // Warm-up: one round of every label through its animation.
    for (int i = 0; i < 4; ++i) m.PlayScoreEffect({}, 1500);
    RunAnimationOut();
    ASSERT_EQ(m.IdleCount(), 4u);
    test::AllocationScope scope;
    for (int round = 0; round < 3; ++round) {
        // The points run from 0 to 2003, so no text is longer than the "+1,500" of the warm-up and
        // a label's string should not need to grow. Four labels per round use up the pool without
        // extending it.
        for (int i = 0; i < 4; ++i) m.PlayScoreEffect({static_cast<float>(i), 0, 0}, 1000 * round + i);
        RunAnimationOut();
    }
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_EQ(m.CreatedCount(), 4);
}

// A level's scoring steps with their pop-ups, once warm.
TEST_F(ScorePopupTest, ScoringStepsWithPopUpsAllocateNothingOnceWarm) {
    ScoreEffectManager& effects = CreateManager(4);
    // Of 30 balls one is burst at the start. The warm-up takes 3 and the measured loop 24, which
    // leaves 2, so no win with its own work falls inside the scope.
    BuildRow(30, 1, [&](LevelManager& lm) { lm._scoreEffectManager = &effects; });
    Start();
    for (int i = 0; i < 3; ++i) {
        manager->IncreaseScore({0, 0, static_cast<float>(i)});
        BurstAndStep();
    }
    RunAnimationOut();  // the streak breaks too
    test::AllocationScope scope;
    for (int i = 0; i < 12; ++i) {
        manager->IncreaseScore({0, 0, 1});
        manager->IncreaseScore({0, 0, 2});
        BurstAndStep(2);
        if (i % 2 == 1) RunAnimationOut();  // two steps fill the four labels
    }
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_EQ(effects.CreatedCount(), 4);
    EXPECT_EQ(wins, 0);
}

TEST_F(ScorePopupTest, ABurstWhileScoringShowsOnePopUpPerBallWithTheStepsShare) {
    ScoreEffectManager& effects = CreateManager(2);
    BuildRow(6, 7, [&](LevelManager& lm) { lm._scoreEffectManager = &effects; });
    Start();
    // These calls only queue positions. The scoring step below turns each into a pop-up and
    // empties the queue.
    manager->IncreaseScore({0, 0, 3});
    manager->IncreaseScore({0, 0, 6});
    BurstAndStep(2);
    const auto active = Active(effects);
    ASSERT_EQ(active.size(), 2u);
    for (const ScoreEffect* e : active) EXPECT_EQ(e->LabelText(), "+7");
    EXPECT_TRUE(manager->PendingScores().empty());
    // Two balls in one step earn the level's 7 points once, not 14, though both labels show the
    // full 7.
    EXPECT_EQ(scores, (std::vector<std::int32_t>{7}));
}

TEST_F(ScorePopupTest, AManagerWithoutATemplateLogsOnceAndShowsNothing) {
    engine::Object& object = env.engine->CreateObject("ScoreEffects");
    auto& m = object.AddComponent<ScoreEffectManager>();
    env.RunFrames(1);
    // Cleared after the first tick, so what that tick logged is not counted; the three requests
    // together may add one entry at most.
    env.log.Clear();
    for (int i = 0; i < 3; ++i) m.PlayScoreEffect({}, 1);
    EXPECT_EQ(m.CreatedCount(), 0);
    EXPECT_LE(env.log.Entries().size(), 1u);
}

}  // namespace
