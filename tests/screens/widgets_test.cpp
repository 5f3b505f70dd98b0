// The counting labels and the press probe of the start button.
#include "screens_fixture.h"

#include "util/NumberFormat.h"

#include <algorithm>

namespace {

// Builds counters on engine objects of their own and reads the result back from the Text beside
// them, so the expectations are on the characters shown.
class WidgetsTest : public ScreensFixture {
protected:
    // The Text goes on before the counter that writes to it, and starts as "label" so that a test
    // can tell when the counter has overwritten it. The count is configured but not started; that
    // takes StartCountUp.
    template <class Counter>
    Counter& MakeCounter(std::int32_t from, std::int32_t to, float duration) {
        engine::Object& object = env.engine->CreateObject("Counter");
        object.AddComponent<engine::Text>().SetText("label");
        auto& counter = object.AddComponent<Counter>();
        counter.SetFrom(from);
        counter.SetTo(to);
        counter.SetDuration(duration);
        return counter;
    }
    static std::string TextOn(const engine::Component& c) { return c.GetComponent<engine::Text>()->GetText(); }
    // Strips commas only, so it needs the comma as grouping separator: "1,000" gives 1000, but
    // "25.000" would stop at the point and give 25.
    static std::int32_t Parse(std::string text) {
        std::erase(text, ',');
        return std::stoi(text);
    }
};

TEST(CountUpValue, RoundsHalvesToEvenAndHoldsTheEndsOutsideTheCount) {
    struct Case {
        std::int32_t from, to;
        float progress;
        std::int32_t expected;
    };
    // Halfway from 0 to 5 is 2.5 and gives 2, while 0 to 7 is 3.5 and gives 4. Progress 1.5 and -1
    // hold at To and From, and a count may also fall, as 100 to 0 does.
    const Case cases[] = {
        {0, 5, 0.5f, 2},   {0, 7, 0.5f, 4},    {0, 1000, 1.0f, 1000}, {0, 1000, 1.5f, 1000},
        {10, 20, -1.0f, 10}, {-10, 10, 0.25f, -5}, {0, 3, 0.5f, 2},     {100, 0, 0.5f, 50},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountUpValueAt(c.from, c.to, c.progress), c.expected) << c.from << " to " << c.to << " at " << c.progress;
}

TEST_F(WidgetsTest, ACountRisesEveryFramePlayingTheCueEachTimeAndEndsExactlyOnTheGroupedTarget) {
    auto& counter = MakeCounter<CountIntUp>(0, 1000, 0.25f);
    RunFrames(1);
    EXPECT_EQ(TextOn(counter), "0") << "the first tick shows From";
    counter.StartCountUp();
    std::vector<std::int32_t> shown;
    int frames = 0;
    // The cap of 100 frames ends the loop even if the count never does.
    while (counter.IsCounting() && frames < 100) {
        RunFrames(1);
        ++frames;
        shown.push_back(Parse(TextOn(counter)));
        EXPECT_EQ(Cues("WinScreenCounter"), frames) << "one cue per frame of the count";
    }
    EXPECT_NEAR(frames, 15, 1) << "a quarter second of frames";
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    // No two neighbours are equal, which together with the sorted check makes the numbers strictly
    // rising. Over about 15 frames each step is near 67, so rounding cannot produce a repeat.
    EXPECT_EQ(std::adjacent_find(shown.begin(), shown.end()), shown.end()) << "a new number every frame";
    EXPECT_EQ(TextOn(counter), "1,000");
    RunFrames(3);
    EXPECT_EQ(Cues("WinScreenCounter"), frames);
}

TEST_F(WidgetsTest, SkippingShowsTheTargetAtOnceAndSilencesTheCount) {
    util::SetGroupingSeparator('.');  // a locale that groups with points
    auto& counter = MakeCounter<CountIntUp>(0, 25000, 1.0f);
    counter.StartCountUp();
    RunFrames(5);
    counter.SkipCountUp();
    EXPECT_EQ(TextOn(counter), "25.000");
    RunFrames(5);
    EXPECT_EQ(TextOn(counter), "25.000");
    EXPECT_EQ(Cues("WinScreenCounter"), 5);
    // Puts the comma back for the tests that expect "1,000" or call Parse. The checks above are
    // EXPECTs, so a failing one still reaches this line.
    util::SetGroupingSeparator(',');
}

TEST_F(WidgetsTest, StartingAgainRestartsFromTheBeginningAndAZeroDurationEndsInOneFrame) {
    auto& counter = MakeCounter<CountIntUp>(0, 1000, 0.5f);
    counter.StartCountUp();
    // Twenty of about thirty frames bring the label to roughly 667; one frame after the restart it
    // is near 33.
    RunFrames(20);
    const std::int32_t late = Parse(TextOn(counter));
    counter.StartCountUp();
    RunFrames(1);
    EXPECT_LT(Parse(TextOn(counter)), late);

    auto& instant = MakeCounter<CountIntUp>(5, 7, 0);
    instant.StartCountUp();
    RunFrames(1);
    EXPECT_EQ(TextOn(instant), "7");
    EXPECT_FALSE(instant.IsCounting());
}

TEST_F(WidgetsTest, ThePlainCounterShowsUngroupedDecimalsSilently) {
    auto& counter = MakeCounter<CountUpNumber>(1000, 12345, 0.25f);
    RunFrames(1);
    EXPECT_EQ(TextOn(counter), "1000");
    counter.StartCountUp();
    // About halfway, near 7,000, where a grouped label would already contain a comma. The ten
    // frames that follow run past the end of the count.
    RunFrames(8);
    EXPECT_EQ(TextOn(counter).find(','), std::string::npos);
    RunFrames(10);
    EXPECT_EQ(TextOn(counter), "12345");
    EXPECT_EQ(Cues("WinScreenCounter"), 0);
}

TEST_F(WidgetsTest, ThePressProbeIsPressedBetweenPointerDownAndUp) {
    auto& probe = env.engine->CreateObject("StartButton").AddComponent<ButtonPressedState>();
    EXPECT_FALSE(probe.IsPressed());
    probe.OnPointerDown({});
    EXPECT_TRUE(probe.IsPressed());
    probe.OnPointerUp({});
    EXPECT_FALSE(probe.IsPressed());
}

}  // namespace
