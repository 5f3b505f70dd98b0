// Playback: tracks reach their targets, time scales, layers override, bad calls are harmless.
#include "anim_fixture.h"

#include <cmath>

namespace anim_test {
namespace {

constexpr const char* kMoveX = R"({"length": 1, "tracks": [
    {"channel": "position.x", "keys": [[0, 0], [1, 10]]}]})";

using AnimatorPlaybackTest = AnimatorTest;

// Euler angles read back in [0, 360): compare on the circle.
float AngleBetween(float a, float b) { return std::fabs(std::remainder(a - b, 360.0f)); }

TEST_F(AnimatorPlaybackTest, NonLoopingClipMovesLinearlyAndStopsAtTheEnd) {
    engine::Animator& animator = MakeAnimator(WriteSingleState("move", kMoveX));
    const engine::Transform& transform = animator.GetTransform();
    // The engine's frame drives the animator here, without a direct call to Advance.
    _engine.RunFrame(0.25f);
    EXPECT_FLOAT_EQ(transform.LocalPosition().x, 2.5f);
    EXPECT_TRUE(animator.IsPlaying());
    _engine.RunFrame(0.5f);
    EXPECT_FLOAT_EQ(transform.LocalPosition().x, 7.5f);
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.75f);
    // This goes from 0.75 to 1.25 and is cut off at the end, so both the position and the
    // normalized time stop exactly there.
    _engine.RunFrame(0.5f);
    EXPECT_FLOAT_EQ(transform.LocalPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 1.0f);
    EXPECT_FALSE(animator.IsPlaying());
    // A finished state stays the current one. Only IsPlaying tells that it has ended, and further
    // frames leave the last pose in place.
    EXPECT_EQ(animator.CurrentStateName(), "Run");
    _engine.RunFrame(0.5f);
    EXPECT_FLOAT_EQ(transform.LocalPosition().x, 10.0f);
    EXPECT_TRUE(_log.Entries().empty());
}

TEST_F(AnimatorPlaybackTest, LoopingClipWraps) {
    engine::Animator& animator = MakeAnimator(WriteSingleState("loop", R"({"length": 1, "loop": true, "tracks": [
        {"channel": "position.x", "keys": [[0, 0], [1, 10]]}]})"));
    animator.Advance(0.75f);
    EXPECT_FLOAT_EQ(animator.GetTransform().LocalPosition().x, 7.5f);
    animator.Advance(0.5f);
    EXPECT_FLOAT_EQ(animator.GetTransform().LocalPosition().x, 2.5f);
    // The normalized time keeps counting whole loops: 1.25 is a quarter into the second one. The
    // pose is sampled at the wrapped time 0.25, hence 2.5 above.
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 1.25f);
    EXPECT_TRUE(animator.IsPlaying());
}

TEST_F(AnimatorPlaybackTest, InterpolationOfEachTrackKind) {
    // Both tracks rise from 0 to 8 between t = 0 and 1, then to 10 by t = 2.
    engine::Animator& animator = MakeAnimator(WriteSingleState("kinds", R"({"length": 2, "tracks": [
        {"channel": "position.x", "step": true, "keys": [[0, 0], [1, 8], [2, 10]]},
        {"channel": "position.y", "ease": true, "keys": [[0, 0], [1, 8], [2, 10]]},
        {"channel": "scale.z", "keys": [[0, 1], [2, 3]]},
        {"channel": "rotation.y", "keys": [[0, 0], [2, 90]]}]})"));
    struct Case {
        float advance;
        float stepped, eased, scale, yaw;
    };
    // The advances add up, so the rows look at t = 0.25, 0.5, 1 and 2.5. At 0.5 the step track
    // still holds 0, the eased one is at 8 * 0.5 = 4, scale is 1 + 2 * 0.25 = 1.5 and yaw is 90 *
    // 0.25 = 22.5. At t = 1 the step track takes its new key at once.
    const Case cases[] = {
        {0.25f, 0, 8 * 0.15625f, 1.25f, 11.25f},  // smoothstep(0.25) = 0.15625
        {0.25f, 0, 4, 1.5f, 22.5f},
        {0.5f, 8, 8, 2, 45},
        {1.5f, 10, 10, 3, 90},  // held past the end
    };
    for (const Case& c : cases) {
        animator.Advance(c.advance);
        // Set after the advance, so that a failure reports the time being checked and not the one
        // before.
        SCOPED_TRACE(animator.NormalizedTime());
        const engine::Transform& t = animator.GetTransform();
        EXPECT_FLOAT_EQ(t.LocalPosition().x, c.stepped);
        EXPECT_FLOAT_EQ(t.LocalPosition().y, c.eased);
        EXPECT_FLOAT_EQ(t.LocalScale().z, c.scale);
        // Angles are compared with a tolerance and on the circle, since the value read back may
        // differ slightly from the key.
        EXPECT_LT(AngleBetween(t.LocalEulerAngles().y, c.yaw), 1e-3f);
        EXPECT_FLOAT_EQ(t.LocalScale().x, 1);  // untouched axes keep their values
    }
}

TEST_F(AnimatorPlaybackTest, ActiveTrackSwitchesAChildByPath) {
    engine::Animator& animator = MakeAnimator(WriteSingleState("blink", R"({"length": 1, "tracks": [
        {"path": "Panel/Badge", "channel": "active", "keys": [[0, 0], [0.5, 1], [0.75, 0.2]]}]})"),
                                              "Root");
    // The children are created after the controller is set, and the track still finds them. The
    // path starts below the animator's own object, so "Root" is not part of it.
    engine::Object& panel = _engine.CreateObject("Panel", &animator.GetObject());
    engine::Object& badge = _engine.CreateObject("Badge", &panel);
    // The clip times are 0.25, 0.5, 0.7 and 0.75. The value switches without blending, so at 0.7
    // the badge is still on. The key of 0.2 turns it off, which shows that being above 0 is not
    // enough to count as active.
    const std::pair<float, bool> steps[] = {{0.25f, false}, {0.25f, true}, {0.2f, true}, {0.05f, false}};
    for (const auto& [advance, active] : steps) {
        animator.Advance(advance);
        EXPECT_EQ(badge.ActiveSelf(), active) << animator.NormalizedTime();
    }
}

TEST_F(AnimatorPlaybackTest, ComponentChannelsReachTheAnimatable) {
    engine::Animator& animator = MakeAnimator(WriteSingleState("fade", R"({"length": 1, "tracks": [
        {"path": "Label", "component": "Gauge", "channel": "alpha", "keys": [[0, 1], [1, 0]]},
        {"path": "Label", "component": "Gauge", "channel": "value", "keys": [[0, 0], [1, 100]]}]})"));
    // Both tracks drive the same component, each through its own channel name. At a quarter of the
    // clip, alpha has fallen from 1 to 0.75 and value has risen to 25.
    Gauge& gauge = _engine.CreateObject("Label", &animator.GetObject()).AddComponent<Gauge>();
    animator.Advance(0.25f);
    EXPECT_FLOAT_EQ(gauge.alpha, 0.75f);
    EXPECT_FLOAT_EQ(gauge.value, 25.0f);
    EXPECT_TRUE(_log.Entries().empty());
}

TEST_F(AnimatorPlaybackTest, MissingTargetsAndChannelsAreReportedOncePerState) {
    engine::Animator& animator = MakeAnimator(WriteSingleState("lost", R"({"length": 1, "tracks": [
        {"path": "Nowhere", "channel": "position.x", "keys": [[0, 0], [1, 1]]},
        {"component": "Gauge", "channel": "colour", "keys": [[0, 0]]},
        {"channel": "position.y", "keys": [[0, 0], [1, 4]]}]})"));
    // With the component present, the second track fails only because of its channel name, not for
    // want of a target.
    animator.GetObject().AddComponent<Gauge>();
    // The faulty tracks are met on each advance and again after the replay, but they share a
    // single line in the log.
    for (int i = 0; i < 3; ++i) animator.Advance(0.25f);
    animator.Play("Run");
    animator.Advance(0.25f);
    ASSERT_EQ(_log.Entries().size(), 1u);
    EXPECT_TRUE(_log.Contains("anim/lost.json")) << _log.Entries().front().line;
    EXPECT_TRUE(_log.Contains("Nowhere")) << _log.Entries().front().line;
    // Play restarted the clip, so after one more advance of 0.25 the height is 4 * 0.25 = 1 and
    // not 4.
    EXPECT_FLOAT_EQ(animator.GetTransform().LocalPosition().y, 1.0f);  // the other tracks still play
}

TEST_F(AnimatorPlaybackTest, SpeedsScalePlayback) {
    Write("anim/move.json", kMoveX);
    Write("anim/speeds.controller.json", R"({"parameters": {"Boost": 3}, "layers": [{"states": {
        "Plain": {"clip": "anim/move.json"},
        "Fast": {"clip": "anim/move.json", "speed": 2},
        "Boosted": {"clip": "anim/move.json", "speedParameter": "Boost"},
        "Free": {"clip": "anim/move.json", "speedParameter": "Unset"}}}]})");
    struct Case {
        const char* state;
        float globalSpeed;
        float expectedX;  // after 0.1 s
    };
    // The animator's speed, the state's speed and the speed parameter multiply. Fast at 0.5 moves
    // the clip by 0.1 * 2 * 0.5 = 0.1, so x is 1, and Boosted moves it by 0.1 * 3 = 0.3, so x is
    // 3. A parameter that was never set counts as 1 and doesn't stop the state. A negative speed
    // leaves it at the start.
    const Case cases[] = {
        {"Plain", 1, 1}, {"Plain", 2, 2}, {"Fast", 1, 2}, {"Fast", 0.5f, 1},
        {"Boosted", 1, 3}, {"Free", 1, 1}, {"Plain", -1, 0},
    };
    engine::Animator& animator = MakeAnimator("anim/speeds.controller.json");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " at " + std::to_string(c.globalSpeed));
        animator.SetSpeed(c.globalSpeed);
        // Play goes back to time 0, so the distance covered in one case doesn't carry over into
        // the next.
        animator.Play(c.state);
        animator.Advance(0.1f);
        EXPECT_NEAR(animator.GetTransform().LocalPosition().x, c.expectedX, 1e-5f);
    }
    // The value set at run time replaces the 3 from the controller file: 0.1 * 0.5 = 0.05, so x is
    // 0.5.
    animator.SetFloat("Boost", 0.5f);
    animator.SetSpeed(1);
    animator.Play("Boosted");
    animator.Advance(0.1f);
    EXPECT_NEAR(animator.GetTransform().LocalPosition().x, 0.5f, 1e-5f);
}

TEST_F(AnimatorPlaybackTest, SpeedTwoHalvesTheDuration) {
    engine::Animator& animator = MakeAnimator(WriteSingleState("move", kMoveX));
    animator.SetSpeed(2);
    // At speed 2 this reaches clip time 0.5, and the second advance reaches the end at 1 after
    // only half a second.
    animator.Advance(0.25f);
    EXPECT_TRUE(animator.IsPlaying());
    animator.Advance(0.25f);
    EXPECT_FALSE(animator.IsPlaying());
    EXPECT_FLOAT_EQ(animator.GetTransform().LocalPosition().x, 10.0f);
}

TEST_F(AnimatorPlaybackTest, TimeParameterPosesTheState) {
    Write("anim/turn.json", R"({"length": 2, "tracks": [{"channel": "rotation.z", "keys": [[0, -30], [2, 30]]}]})");
    Write("anim/car.controller.json", R"({"layers": [{"default": "Turn", "states": {
        "Turn": {"clip": "anim/turn.json", "timeParameter": "TurnTime"}}}]})");
    engine::Animator& animator = MakeAnimator("anim/car.controller.json");
    // The parameter is a fraction of the clip and not seconds: 0.25 means 0.5 s of 2 s, a quarter
    // of the way from -30 to 30, so -15. Above 1 it stays at the end, so 7 gives 30.
    const std::pair<float, float> poses[] = {{0.5f, 0}, {1, 30}, {0.25f, -15}, {7, 30}};
    for (const auto& [parameter, angle] : poses) {
        animator.SetFloat("TurnTime", parameter);
        EXPECT_FLOAT_EQ(animator.GetFloat("TurnTime"), parameter);
        animator.Advance(1);  // time passing does not move it
        EXPECT_LT(AngleBetween(animator.GetTransform().LocalEulerAngles().z, angle), 1e-3f) << parameter;
    }
    // The pose doesn't depend on the time passed, so the state doesn't run out, although the
    // parameter was at or past the end more than once.
    EXPECT_TRUE(animator.IsPlaying());
}

TEST_F(AnimatorPlaybackTest, DisabledAnimatorDoesNotMove) {
    engine::Animator& animator = MakeAnimator(WriteSingleState("move", kMoveX));
    _engine.RunFrame(0.25f);
    animator.SetEnabled(false);
    _engine.RunFrame(0.25f);
    // Being disabled blocks a direct Advance as well as the engine's frames.
    animator.Advance(0.25f);
    EXPECT_FLOAT_EQ(animator.GetTransform().LocalPosition().x, 2.5f);
    animator.SetEnabled(true);
    _engine.RunFrame(0.25f);
    // Playback picks up at 0.25 and reaches 0.5. The time spent disabled is not made up, or x
    // would be 10 here.
    EXPECT_FLOAT_EQ(animator.GetTransform().LocalPosition().x, 5.0f);
}

TEST_F(AnimatorPlaybackTest, LaterLayersOverrideEarlierOnesOnTheSameChannel) {
    Write("anim/move.json", kMoveX);
    // A track with a single key gives the same value at any time, so this clip simply holds its
    // pose.
    Write("anim/hold.json", R"({"length": 1, "tracks": [{"channel": "position.x", "keys": [[0, -4]]},
                                                       {"channel": "position.z", "keys": [[0, 6]]}]})");
    Write("anim/layers.controller.json", R"({"layers": [
        {"name": "Base", "default": "Move", "states": {"Move": {"clip": "anim/move.json"}}},
        {"name": "Pose", "states": {"Hold": {"clip": "anim/hold.json"}, "Move": {"clip": "anim/move.json"}}}]})");
    engine::Animator& animator = MakeAnimator("anim/layers.controller.json");
    animator.Advance(0.5f);
    // The second layer has no default state. While idle it writes nothing, and the base layer
    // shows through.
    EXPECT_FLOAT_EQ(animator.GetTransform().LocalPosition().x, 5.0f);
    animator.Play("Hold", 1);
    animator.Advance(0.1f);
    // Both layers drive x, and the later one wins: the base alone would give 6 at this time. It
    // keeps its state and runs on underneath.
    EXPECT_FLOAT_EQ(animator.GetTransform().LocalPosition().x, -4.0f);
    EXPECT_FLOAT_EQ(animator.GetTransform().LocalPosition().z, 6.0f);
    EXPECT_EQ(animator.CurrentStateName(0), "Move");
    EXPECT_EQ(animator.CurrentStateName(1), "Hold");

    // Every layer that has the state restarts it.
    animator.Play("Move", engine::Animator::kAllLayers, 0.5f);
    // The state changes as soon as Play is called, but the pose is written only by the next
    // advance, for which a step of 0 is enough.
    EXPECT_EQ(animator.CurrentStateName(1), "Move");
    animator.Advance(0);
    EXPECT_FLOAT_EQ(animator.GetTransform().LocalPosition().x, 5.0f);
    // The base layer had reached 0.6, so 0.5 proves that it was restarted too, although it was
    // already in this state.
    EXPECT_FLOAT_EQ(animator.NormalizedTime(0), 0.5f);
}

TEST_F(AnimatorPlaybackTest, UnknownStateLogsOnceAndKeepsPlaying) {
    engine::Animator& animator = MakeAnimator(WriteSingleState("move", kMoveX));
    animator.Advance(0.25f);
    for (int i = 0; i < 3; ++i) animator.Play("Missing");
    // Neither repeating the unknown name nor asking for it on a layer that doesn't exist adds
    // another line.
    animator.Play("Missing", 4);
    ASSERT_EQ(_log.Entries().size(), 1u);
    EXPECT_TRUE(_log.Contains("'Missing'"));
    EXPECT_TRUE(_log.Contains("anim/move.controller.json"));
    animator.Advance(0.25f);
    EXPECT_EQ(animator.CurrentStateName(), "Run");
    // The failed calls didn't restart the state: 0.25 + 0.25 = 0.5, so x is 5.
    EXPECT_FLOAT_EQ(animator.GetTransform().LocalPosition().x, 5.0f);
    // Queries for a layer out of range, above or below, give an empty name and false.
    EXPECT_EQ(animator.CurrentStateName(7), "");
    EXPECT_FALSE(animator.IsPlaying(-3));
}

TEST_F(AnimatorPlaybackTest, PlayRestartsFromTheGivenTime) {
    engine::Animator& animator = MakeAnimator(WriteSingleState("move", kMoveX, false));
    EXPECT_FALSE(animator.IsPlaying());
    EXPECT_EQ(animator.CurrentStateName(), "");
    animator.Play("Run", 0, 0.5f);
    // Play only sets the state and its time, and this advance of 0 writes the pose.
    animator.Advance(0);
    EXPECT_FLOAT_EQ(animator.GetTransform().LocalPosition().x, 5.0f);
    animator.Advance(0.25f);
    // Without a start time the state begins at 0 again, even though it is already the current one
    // and stands at 0.75.
    animator.Play("Run");
    animator.Advance(0);
    EXPECT_FLOAT_EQ(animator.GetTransform().LocalPosition().x, 0.0f);
}

TEST_F(AnimatorPlaybackTest, ControllerFromATemplateField) {
    // The returned path is not needed, since the template below spells it out.
    WriteSingleState("move", kMoveX);
    Write("templates/Mover.json", R"({"name": "Mover", "components": [
        {"type": "Animator", "fields": {"_controller": "anim/move.controller.json"}}]})");
    engine::Object* mover = _engine.Templates().Instantiate("templates/Mover.json");
    ASSERT_NE(mover, nullptr);
    engine::Animator* animator = mover->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->ControllerPath(), "anim/move.controller.json");
    // Nothing has called SetController or Play: the template's field alone is enough for the
    // default state to run.
    _engine.RunFrame(0.5f);
    EXPECT_FLOAT_EQ(mover->GetTransform().LocalPosition().x, 5.0f);
}

}  // namespace
}  // namespace anim_test
