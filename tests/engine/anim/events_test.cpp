// Events: once each, in time order, at the start, the middle and the very end; handlers that
// play states, deactivate or destroy the object stop the rest of that advance safely.
#include "anim_fixture.h"

namespace anim_test {
namespace {

using Calls = std::vector<std::string>;
using AnimatorEventsTest = AnimatorTest;

// The events are listed backwards (1, 0.5, 0), so calls in time order can't come from simply
// following the file.
constexpr const char* kThreeEvents = R"({"length": 1, "events": [
    {"time": 1, "function": "OnEnd"}, {"time": 0.5, "function": "OnMid"}, {"time": 0, "function": "OnStart"}]})";

// Each case compares the whole call list after every advance. The lists are cumulative, so an
// event that fired twice, too early or out of order shows up at the exact step where it happened.
TEST_F(AnimatorEventsTest, FireOnceEachInTimeOrder) {
    struct Case {
        const char* label;
        std::vector<float> advances;
        std::vector<Calls> callsAfterEach;
    };
    // The small steps reach clip times 0, 0.25, 0.5, 0.75, 1 and 1. An advance of 0 already fires
    // the event at time 0, quarter steps are exact in binary and so land right on 0.5 and 1, and
    // the last advance, made after the end, must add nothing.
    const Case cases[] = {
        {"small steps", {0, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f},
         {{"OnStart"}, {"OnStart"}, {"OnStart", "OnMid"}, {"OnStart", "OnMid"}, {"OnStart", "OnMid", "OnEnd"},
          {"OnStart", "OnMid", "OnEnd"}}},
        {"one large step", {5}, {{"OnStart", "OnMid", "OnEnd"}}},
        {"start then large step", {0.1f, 3}, {{"OnStart"}, {"OnStart", "OnMid", "OnEnd"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The call list belongs to the fixture and outlives one round of the loop, so calls of the
        // previous case would be counted here.
        _calls.clear();
        engine::Animator& animator = MakeAnimator(WriteSingleState("events", kThreeEvents));
        for (std::size_t i = 0; i < c.advances.size(); ++i) {
            animator.Advance(c.advances[i]);
            EXPECT_EQ(_calls, c.callsAfterEach[i]) << "after advance " << i;
        }
    }
    EXPECT_TRUE(_log.Entries().empty());
}

TEST_F(AnimatorEventsTest, InstantClipFiresItsEventOnTheFirstAdvance) {
    // The last argument, false, leaves the controller without a state playing at the start, so
    // nothing runs before the explicit Play.
    engine::Animator& animator = MakeAnimator(WriteSingleState("instant", R"({"length": 0, "tracks": [
        {"channel": "scale.x", "keys": [[0, 3]]}], "events": [{"time": 0, "function": "OnEnd"}]})", false));
    animator.Play("Run");
    // Even a clip of length 0 counts as playing until the first advance, which applies its pose,
    // fires its event and ends it, all with a step of 0.
    EXPECT_TRUE(animator.IsPlaying());
    animator.Advance(0);
    EXPECT_EQ(_calls, Calls{"OnEnd"});
    EXPECT_FLOAT_EQ(animator.GetTransform().LocalScale().x, 3.0f);
    EXPECT_FALSE(animator.IsPlaying());
    // Advancing the finished state fires nothing more. The second OnEnd in the list comes from
    // playing the state again.
    animator.Advance(1);
    animator.Play("Run");
    animator.Advance(0.1f);
    EXPECT_EQ(_calls, (Calls{"OnEnd", "OnEnd"}));
}

TEST_F(AnimatorEventsTest, LoopingClipFiresEachLoop) {
    engine::Animator& animator = MakeAnimator(WriteSingleState("loop", R"({"length": 1, "loop": true, "events": [
        {"time": 0, "function": "OnStart"}, {"time": 0.5, "function": "OnMid"}, {"time": 1, "function": "OnEnd"}]})"));
    animator.Advance(0.75f);
    EXPECT_EQ(_calls, (Calls{"OnStart", "OnMid"}));
    _calls.clear();
    animator.Advance(1.0f);  // 0.75 -> 1.75
    // The step crosses the seam at 1, so the event at the clip's end comes before the one at the
    // start of the next loop. OnMid follows at 1.5.
    EXPECT_EQ(_calls, (Calls{"OnEnd", "OnStart", "OnMid"}));
    _calls.clear();
    animator.Advance(2.0f);  // 1.75 -> 3.75
    // Two seams lie in this step, at 2 and 3, and the midpoints at 2.5 and 3.5. Every pass fires
    // its own events, even within one advance.
    EXPECT_EQ(_calls, (Calls{"OnEnd", "OnStart", "OnMid", "OnEnd", "OnStart", "OnMid"}));
}

TEST_F(AnimatorEventsTest, EventThatPlaysAnotherStateStopsTheRest) {
    Write("anim/first.json", R"({"length": 1, "events": [
        {"time": 0.2, "function": "OnStart"}, {"time": 0.4, "function": "PlayOther"}, {"time": 0.6, "function": "OnEnd"}]})");
    Write("anim/other.json", R"({"length": 1, "tracks": [{"channel": "position.x", "keys": [[0, 0], [1, 1]]}],
        "events": [{"time": 0, "function": "OnMid"}]})");
    Write("anim/chain.controller.json", R"({"layers": [{"default": "First", "states": {
        "First": {"clip": "anim/first.json"}, "Other": {"clip": "anim/other.json"}}}]})");
    engine::Animator& animator = MakeAnimator("anim/chain.controller.json");
    animator.Advance(1);
    EXPECT_EQ(_calls, (Calls{"OnStart", "PlayOther"}));
    EXPECT_EQ(animator.CurrentStateName(), "Other");
    // The 0.6 left over from the advance is not handed to the new state. It stands at 0, and its
    // own event at time 0 waits for the next advance.
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.0f);
    animator.Advance(0.5f);
    EXPECT_EQ(_calls, (Calls{"OnStart", "PlayOther", "OnMid"}));
    EXPECT_FLOAT_EQ(animator.GetTransform().LocalPosition().x, 0.5f);
}

TEST_F(AnimatorEventsTest, EventThatEndsTheObjectStopsTheRest) {
    const char* handlers[] = {"DestroyNow", "DestroyLater", "Deactivate"};
    for (const char* handler : handlers) {
        SCOPED_TRACE(handler);
        _calls.clear();
        const std::string name = std::string("end_") + handler;
        // The raw string is cut in two so that the handler's name can be spliced in as the middle
        // event.
        engine::Animator& animator = MakeAnimator(WriteSingleState(name, std::string(R"({"length": 1, "events": [
            {"time": 0.1, "function": "OnStart"}, {"time": 0.2, "function": ")") + handler + R"("},
            {"time": 0.3, "function": "OnEnd"}]})"));
        // The handle tells whether the animator still exists. The plain reference must not be used
        // once the handler may have freed it.
        engine::Handle<engine::Animator> handle(&animator);
        int heard = 0;
        animator.AddEventListener([&heard](std::string_view) { ++heard; });
        animator.Advance(1);  // outside a frame: DestroyNow frees at once
        EXPECT_EQ(_calls, (Calls{"OnStart", handler}));
        EXPECT_EQ(heard, 1);  // the handler's event stopped before the listeners
        // DestroyLater only takes effect during a frame, so one has to run before the handle is
        // checked.
        _engine.RunFrame(0.5f);
        EXPECT_EQ(handle.IsEmpty(), std::string_view(handler) != "Deactivate");
    }
}

TEST_F(AnimatorEventsTest, DestroyInsideAFrameIsSafe) {
    // Both events share the time 0.5, so OnEnd is already due when DestroyNow runs and must still
    // be dropped.
    engine::Animator& animator = MakeAnimator(WriteSingleState("boom", R"({"length": 1, "events": [
        {"time": 0.5, "function": "DestroyNow"}, {"time": 0.5, "function": "OnEnd"}]})"));
    engine::Handle<engine::Animator> handle(&animator);
    _engine.RunFrame(1);
    EXPECT_EQ(_calls, Calls{"DestroyNow"});
    EXPECT_TRUE(handle.IsEmpty());
    _engine.RunFrame(1);
}

TEST_F(AnimatorEventsTest, ListenersHearEveryEventAndMayBeRemoved) {
    engine::Animator& animator = MakeAnimator(WriteSingleState("events", kThreeEvents));
    Calls heard;
    const engine::Animator::ListenerId id =
        animator.AddEventListener([&heard](std::string_view name) { heard.emplace_back(name); });
    // This listener is registered second, so the first one has already heard OnMid by the time it
    // is removed. It captures locals by reference, which must outlive the last advance.
    animator.AddEventListener([&](std::string_view name) {
        // Added and removed while events are dispatched.
        if (name == "OnStart")
            animator.AddEventListener([&heard](std::string_view n) { heard.push_back("late " + std::string(n)); });
        if (name == "OnMid") animator.RemoveEventListener(id);
    });
    animator.Advance(2);
    // The late listener is added during OnStart but doesn't hear that event. It starts with OnMid,
    // and from OnEnd on it is the only one still recording.
    EXPECT_EQ(heard, (Calls{"OnStart", "OnMid", "late OnMid", "late OnEnd"}));
    EXPECT_EQ(_calls, (Calls{"OnStart", "OnMid", "OnEnd"}));
}

TEST_F(AnimatorEventsTest, EventWithoutReceiverWarnsOnce) {
    Write("anim/loop.json", R"({"length": 0.5, "loop": true, "events": [{"time": 0.25, "function": "Nobody"}]})");
    Write("anim/loop.controller.json", R"({"layers": [{"default": "Run", "states": {"Run": {"clip": "anim/loop.json"}}}]})");
    engine::Animator& animator = MakeAnimator("anim/loop.controller.json");
    // Four steps of a full loop each reach the event four times, yet only one warning may be
    // logged.
    for (int i = 0; i < 4; ++i) animator.Advance(0.5f);
    ASSERT_EQ(_log.Entries().size(), 1u);
    EXPECT_TRUE(_log.Contains("'Nobody'"));
    EXPECT_TRUE(_log.Contains("anim/loop.json"));
}

}  // namespace
}  // namespace anim_test
