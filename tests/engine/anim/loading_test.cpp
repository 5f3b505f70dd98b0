// Bad clip and controller files: one line naming the file, and the animator keeps working.
#include "anim_fixture.h"

#include "engine/anim/AnimationClipLoader.h"

#include <nlohmann/json.hpp>

namespace anim_test {
namespace {

using AnimatorLoadingTest = AnimatorTest;

// The content of a broken file, and a piece of text that the logged line must contain.
struct BadFile {
    const char* text;
    const char* problem;
};

TEST_F(AnimatorLoadingTest, MalformedClipLogsOneLineNamingTheFileAndLeavesTheStateEmpty) {
    // Indices in the messages count from 0, so keys[1] is the second key, whose 0.5 comes after 1.
    // Length 0 is refused only together with loop. 1e300 is valid JSON and fits a double, but lies
    // far above the largest float, about 3.4e38. The event at 2 lies outside a clip of length 1.
    const BadFile files[] = {
        {R"({"length": 1, "tracks": [)", "malformed JSON"},
        {R"([1, 2])", "expected a JSON object"},
        {R"({"tracks": []})", "length: missing"},
        {R"({"length": -1})", "length: must not be negative"},
        {R"({"length": "1"})", "length: expected a number"},
        {R"({"length": 0, "loop": true})", "a looping clip needs a length above 0"},
        {R"({"length": 1, "speed": 2})", "unknown key 'speed'"},
        {R"({"length": 1, "tracks": {}})", "tracks: expected an array"},
        {R"({"length": 1, "tracks": [{"channel": "position.w", "keys": [[0, 1]]}]})", "tracks[0].channel: unknown channel 'position.w'"},
        {R"({"length": 1, "tracks": [{"keys": [[0, 1]]}]})", "tracks[0].channel: missing"},
        {R"({"length": 1, "tracks": [{"channel": "scale.x"}]})", "tracks[0].keys: missing"},
        {R"({"length": 1, "tracks": [{"channel": "scale.x", "keys": []}]})", "tracks[0].keys: expected an array"},
        {R"({"length": 1, "tracks": [{"channel": "scale.x", "keys": [[1, 0], [0.5, 1]]}]})", "tracks[0].keys[1]: times must not decrease"},
        {R"({"length": 1, "tracks": [{"channel": "scale.x", "keys": [[0, 1, 2]]}]})", "tracks[0].keys[0]: expected [time, value]"},
        {R"({"length": 1, "tracks": [{"channel": "scale.x", "keys": [[-1, 0]]}]})", "keys[0]: time must not be negative"},
        {R"({"length": 1, "tracks": [{"channel": "scale.x", "keys": [[0, 1e300]]}]})", "keys[0]: number out of range"},
        {R"({"length": 1, "tracks": [{"channel": "scale.x", "step": true, "ease": true, "keys": [[0, 1]]}]})", "exclude each other"},
        {R"({"length": 1, "tracks": [{"component": "", "channel": "alpha", "keys": [[0, 1]]}]})", "component: must not be empty"},
        {R"({"length": 1, "tracks": [{"channel": "scale.x", "step": 1, "keys": [[0, 1]]}]})", "step: expected true or false"},
        {R"({"length": 1, "tracks": [7]})", "tracks[0]: expected an object"},
        {R"({"length": 1, "events": [{"time": 2, "function": "OnEnd"}]})", "events[0].time: outside [0, length]"},
        {R"({"length": 1, "events": [{"time": 0.5}]})", "events[0].function: missing"},
        {R"({"length": 1, "events": [{"function": "OnEnd"}]})", "events[0].time: missing"},
        {R"({"length": 1, "events": [{"time": 0.5, "function": "OnEnd", "data": 1}]})", "unknown key 'data'"},
    };
    int index = 0;
    for (const BadFile& file : files) {
        // On failure the trace prints the JSON itself, which identifies the case better than its
        // index would.
        SCOPED_TRACE(file.text);
        // A fresh name for each case ties the logged line to this case's file and to no earlier
        // one.
        const std::string name = "bad" + std::to_string(index++);
        // The count of exactly one line below holds only if nothing is left over from the previous
        // case.
        _log.Clear();
        _calls.clear();
        // The bad clip shares the controller with a good one, which must keep playing.
        Write("anim/" + name + ".json", file.text);
        Write("anim/good.json", R"({"length": 1, "tracks": [{"channel": "position.x", "keys": [[0, 0], [1, 10]]}],
                                   "events": [{"time": 1, "function": "OnEnd"}]})");
        // No default state is given, so neither clip runs until it is played by name.
        Write("anim/" + name + ".controller.json", R"({"layers": [{"states": {"Bad": {"clip": "anim/)" + name +
                                                       R"(.json"}, "Good": {"clip": "anim/good.json"}}}]})");
        engine::Animator& animator = MakeAnimator("anim/" + name + ".controller.json");
        // This has to be an ASSERT: front() on an empty list is undefined, so the test must stop
        // here. The line is already logged while the controller is set up, before any state is
        // played.
        ASSERT_EQ(_log.Entries().size(), 1u);
        const std::string& line = _log.Entries().front().line;
        // The controller's path ends in .controller.json and so can't match. The line has to name
        // the clip file itself.
        EXPECT_NE(line.find("anim/" + name + ".json"), std::string::npos) << line;
        EXPECT_NE(line.find(file.problem), std::string::npos) << line;

        // The state with the broken clip can still be played by name, but it holds nothing to run
        // and is not playing after the advance.
        animator.Play("Bad");
        animator.Advance(0.5f);
        EXPECT_FALSE(animator.IsPlaying());
        animator.Play("Good");
        animator.Advance(2);
        // The advance of 2 runs past the length of 1, so the position stays on the last key, 10,
        // and the event at time 1 fires once.
        EXPECT_FLOAT_EQ(animator.GetTransform().LocalPosition().x, 10.0f);
        EXPECT_EQ(_calls, std::vector<std::string>{"OnEnd"});
        // Playing the broken state and then the good one adds no second line.
        EXPECT_EQ(_log.Entries().size(), 1u);
    }
}

TEST_F(AnimatorLoadingTest, BadControllerLogsOneLineAndLeavesTheAnimatorIdle) {
    // The clip is valid, so in the cases that use it the controller's own text is the only thing
    // wrong.
    Write("anim/good.json", R"({"length": 1})");
    // The last case has an acceptable empty set of states, so its complaint can only come from the
    // parameter.
    const BadFile files[] = {
        {R"({"layers": [)", "malformed JSON"},
        {R"({})", "layers: expected a non-empty array"},
        {R"({"layers": [{"states": {"A": {}}}]})", "layers[0].states.A.clip: missing"},
        {R"({"layers": [{"states": {"A": {"clip": "anim/good.json", "speed": -1}}}]})", "speed: must not be negative"},
        {R"({"layers": [{"default": "B", "states": {"A": {"clip": "anim/good.json"}}}]})", "no state named 'B'"},
        {R"({"layers": [{"states": {"A": {"clip": "anim/good.json", "loop": true}}}]})", "unknown key 'loop'"},
        {R"({"parameters": {"Speed": "fast"}, "layers": [{"states": {}}]})", "parameters.Speed: expected a number"},
    };
    int index = 0;
    for (const BadFile& file : files) {
        SCOPED_TRACE(file.text);
        _log.Clear();
        const std::string path = "anim/badcontroller" + std::to_string(index++) + ".json";
        Write(path, file.text);
        // The component is added by hand because the test needs the return value of SetController.
        engine::Animator& animator = _engine.CreateObject("Idle").AddComponent<engine::Animator>();
        EXPECT_FALSE(animator.SetController(path));
        ASSERT_EQ(_log.Entries().size(), 1u);
        const std::string& line = _log.Entries().front().line;
        EXPECT_NE(line.find(path), std::string::npos) << line;
        EXPECT_NE(line.find(file.problem), std::string::npos) << line;
        animator.Play("A");
        animator.Advance(1);
        EXPECT_FALSE(animator.IsPlaying());
        // No layer may remain, even where part of the file was readable: with the default 'B',
        // state A is well formed but is dropped along with the rest.
        EXPECT_EQ(animator.LayerCount(), 0);
    }
}

TEST_F(AnimatorLoadingTest, MissingControllerFromATemplateLogsOnce) {
    Write("templates/Broken.json", R"({"components": [{"type": "Animator", "fields": {"_controller": "anim/none.json"}}]})");
    engine::Object* object = _engine.Templates().Instantiate("templates/Broken.json");
    // A controller that can't be loaded doesn't stop the template. The object and its Animator
    // still exist.
    ASSERT_NE(object, nullptr);
    engine::Animator& animator = *object->GetComponent<engine::Animator>();
    // Playing a state and running a frame both use the animator without its controller, and
    // neither may report the missing file again.
    animator.Play("Run");
    _engine.RunFrame(0.1f);
    // The message checks for an empty log first, since a count of 0 may mean there is no front
    // entry to print.
    EXPECT_EQ(_log.Count("anim/none.json"), 1) << (_log.Entries().empty() ? "" : _log.Entries().front().line);
}

// No engine or fixture is needed here, because the parser works on JSON that is already in memory.
TEST(AnimationClipParseTest, ReadsEveryKindOfTrackAndSortsEvents) {
    const auto json = nlohmann::json::parse(R"({"length": 2, "loop": true,
        "tracks": [{"path": "A/B", "channel": "rotation.z", "ease": true, "keys": [[0, 1]]},
                   {"channel": "active", "keys": [[0, 1]]},
                   {"component": "RectTransform", "channel": "anchoredPosition.x", "keys": [[0, 1]]}],
        "events": [{"time": 2, "function": "C"}, {"time": 0.5, "function": "A"}, {"time": 0.5, "function": "B"}]})");
    engine::AnimationClip clip;
    std::string problem;
    ASSERT_TRUE(engine::ParseAnimationClip(json, clip, problem)) << problem;
    EXPECT_FLOAT_EQ(clip.length, 2);
    EXPECT_TRUE(clip.loop);
    ASSERT_EQ(clip.tracks.size(), 3u);
    EXPECT_EQ(clip.tracks[0].path, "A/B");
    EXPECT_EQ(clip.tracks[0].kind, engine::ChannelKind::Rotation);
    // Of the three rotation axes, z has index 2.
    EXPECT_EQ(clip.tracks[0].axis, 2);
    EXPECT_EQ(clip.tracks[0].interpolation, engine::Interpolation::Ease);
    EXPECT_EQ(clip.tracks[1].kind, engine::ChannelKind::Active);
    EXPECT_EQ(clip.tracks[1].interpolation, engine::Interpolation::Step);  // "active" always steps
    EXPECT_EQ(clip.tracks[2].kind, engine::ChannelKind::Component);
    EXPECT_EQ(clip.tracks[2].component, "RectTransform");
    // The channel of a component is kept whole. The ".x" is not split off into an axis as it is
    // for rotation.z.
    EXPECT_EQ(clip.tracks[2].channel, "anchoredPosition.x");
    ASSERT_EQ(clip.events.size(), 3u);
    // The events are sorted by time: C at 2 comes first in the file but last here. A and B share
    // 0.5 and keep the order of the file.
    EXPECT_EQ(clip.events[0].function, "A");
    EXPECT_EQ(clip.events[1].function, "B");
    EXPECT_EQ(clip.events[2].function, "C");
}

TEST(AnimationClipSampleTest, ClampsOutsideTheKeysAndInterpolatesBetween) {
    engine::AnimationTrack track;
    // With two keys at the same time, the later one counts from that moment on: the value climbs
    // towards 20 just before t = 2 and is 50 at t = 2.
    track.keys = {{1, 10}, {2, 20}, {2, 50}, {4, 30}};  // a jump at t = 2
    struct Case {
        engine::Interpolation interpolation;
        float time, value;
    };
    // Times before the first key or after the last hold the end values, 10 and 30. Linear at 3 is
    // halfway from 50 to 30, so 40. Step keeps the key already passed. Ease at 1.25 is a quarter
    // of the way: 10 + 10 * 0.15625 = 11.5625. At 3.5 it is three quarters of the way,
    // smoothstep(0.75) = 0.84375, so 50 - 20 * 0.84375 = 33.125.
    const Case cases[] = {
        {engine::Interpolation::Linear, 0, 10},    {engine::Interpolation::Linear, 1.5f, 15},
        {engine::Interpolation::Linear, 2, 50},    {engine::Interpolation::Linear, 3, 40},
        {engine::Interpolation::Linear, 9, 30},    {engine::Interpolation::Step, 1.9f, 10},
        {engine::Interpolation::Step, 3.9f, 50},   {engine::Interpolation::Ease, 1.25f, 11.5625f},
        {engine::Interpolation::Ease, 3.5f, 33.125f},
    };
    for (const Case& c : cases) {
        track.interpolation = c.interpolation;
        EXPECT_FLOAT_EQ(engine::Sample(track, c.time), c.value) << static_cast<int>(c.interpolation) << " at " << c.time;
    }
}

}  // namespace
}  // namespace anim_test
