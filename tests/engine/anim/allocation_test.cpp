// Steady playback allocates nothing: tracks are bound when a state starts, events and
// listeners reuse what exists.
#include "anim_fixture.h"

#include "support/CountingAllocator.h"

namespace anim_test {
namespace {

TEST_F(AnimatorTest, SteadyPlaybackAllocatesNothing) {
    Write("anim/spin.json", R"({"length": 0.5, "loop": true, "tracks": [
        {"channel": "rotation.y", "keys": [[0, 0], [0.5, 360]]},
        {"path": "Wheel", "channel": "scale.x", "ease": true, "keys": [[0, 1], [0.25, 2], [0.5, 1]]},
        {"path": "Wheel", "channel": "active", "keys": [[0, 1]]},
        {"path": "Wheel", "component": "Gauge", "channel": "value", "keys": [[0, 0], [0.5, 1]]}],
        "events": [{"time": 0, "function": "OnStart"}, {"time": 0.25, "function": "OnMid"}]})");
    Write("anim/pose.json", R"({"length": 1, "tracks": [{"channel": "position.x", "keys": [[0, 0], [1, 1]]}]})");
    Write("anim/car.controller.json", R"({"layers": [
        {"default": "Spin", "states": {"Spin": {"clip": "anim/spin.json", "speedParameter": "SpinSpeed"}}},
        {"default": "Turn", "states": {"Turn": {"clip": "anim/pose.json", "timeParameter": "TurnTime"}}}]})");
    engine::Animator& animator = MakeAnimator("anim/car.controller.json");
    _calls.reserve(1000);
    Gauge& gauge = _engine.CreateObject("Wheel", &animator.GetObject()).AddComponent<Gauge>();
    int heard = 0;
    animator.AddEventListener([&heard](std::string_view) { ++heard; });
    for (int i = 0; i < 10; ++i) _engine.RunFrame(1.0f / 60);  // warm up: first ticks, binding

    const std::size_t callsBefore = _calls.size();
    {
        test::AllocationScope scope;
        for (int i = 0; i < 120; ++i) {
            animator.SetFloat("SpinSpeed", 1.0f + static_cast<float>(i % 3));
            animator.SetFloat("TurnTime", static_cast<float>(i % 10) / 10);
            _engine.RunFrame(1.0f / 60);
        }
        animator.Play("Spin");  // restarting a state binds into what is reserved
        _engine.RunFrame(1.0f / 60);
        EXPECT_EQ(scope.Count(), 0u);
    }
    EXPECT_GT(_calls.size(), callsBefore + 10);  // events did fire meanwhile
    EXPECT_GT(heard, 10);
    EXPECT_NE(gauge.value, 0.0f);
    EXPECT_TRUE(_log.Entries().empty());
}

// A screen made again: its animator loads the shared controller into the lists of one that
// went, without allocating, and plays as a new one does.
TEST_F(AnimatorTest, AnAnimatorLoadedAfterOneWentTakesItsListsAndStartsAfresh) {
    Write("anim/pose.json", R"({"length": 1, "tracks": [{"channel": "position.x", "keys": [[0, 0], [1, 1]]}]})");
    Write("anim/ui.controller.json", R"({"parameters": {"Shown": 0.5}, "layers": [
        {"default": "Show", "states": {"Show": {"clip": "anim/pose.json"}}},
        {"default": "Idle", "states": {"Idle": {"clip": "anim/pose.json"}, "Hide": {"clip": "anim/pose.json"}}}]})");
    engine::Animator& gone = MakeAnimator("anim/ui.controller.json", "Gone");
    gone.SetFloat("Shown", 3);
    _engine.RunFrame(1.0f / 60);
    _engine.DestroyImmediate(gone.GetObject());

    engine::Object& object = _engine.CreateObject("Again");
    engine::Animator& again = object.AddComponent<engine::Animator>();
    {
        test::AllocationScope scope;
        EXPECT_TRUE(again.SetController("anim/ui.controller.json"));
        EXPECT_EQ(scope.Count(), 0u);
    }
    EXPECT_EQ(again.LayerCount(), 2);
    EXPECT_EQ(again.GetFloat("Shown"), 0.5f) << "the controller's value, not the last animator's";
    _engine.RunFrame(0.5f);
    EXPECT_NEAR(object.GetTransform().LocalPosition().x, 0.5f, 0.05f);
    EXPECT_TRUE(_log.Entries().empty());
}

// A controller with fewer layers leaves the others' lists aside; one with more takes them
// back, and those layers start as new ones do, not where they were.
TEST_F(AnimatorTest, LayersLeftAsideByASmallerControllerComeBackAfresh) {
    Write("anim/pose.json", R"({"length": 1, "tracks": [{"channel": "position.x", "keys": [[0, 0], [1, 1]]}]})");
    Write("anim/two.controller.json", R"({"layers": [
        {"default": "Show", "states": {"Show": {"clip": "anim/pose.json"}}},
        {"default": "Idle", "states": {"Idle": {"clip": "anim/pose.json"}, "Hide": {"clip": "anim/pose.json"}}}]})");
    Write("anim/one.controller.json", R"({"layers": [{"default": "Show", "states": {"Show": {"clip": "anim/pose.json"}}}]})");
    engine::Animator& animator = MakeAnimator("anim/two.controller.json");
    _engine.RunFrame(1.0f / 60);
    animator.Play("Hide", 1);
    _engine.RunFrame(0.5f);
    ASSERT_EQ(animator.CurrentStateName(1), "Hide");

    EXPECT_TRUE(animator.SetController("anim/one.controller.json"));
    EXPECT_EQ(animator.LayerCount(), 1);
    EXPECT_EQ(animator.CurrentStateName(1), "");
    EXPECT_TRUE(animator.SetController("anim/two.controller.json"));
    EXPECT_EQ(animator.LayerCount(), 2);
    EXPECT_EQ(animator.CurrentStateName(1), "Idle");
    EXPECT_EQ(animator.NormalizedTime(1), 0.0f);
    _engine.RunFrame(0.25f);
    EXPECT_NEAR(animator.NormalizedTime(1), 0.25f, 0.01f);
    EXPECT_TRUE(_log.Entries().empty());
}

}  // namespace
}  // namespace anim_test
