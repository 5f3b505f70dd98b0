// The swipe detector and the analogue stick read the engine's touch list: scripted touches,
// one step per frame, against the directions a player would expect.
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "ui/gestures/AnalogueStick.h"
#include "ui/gestures/SwipeDetector.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using engine::TouchPhase;
using engine::Vec2;
using Swipe = Vantorel::SwipeCallbackData::eDirection;
using Stick = Vantorel::AnalogueStick::eDirection;

struct Step {
    TouchPhase phase;
    Vec2 position;
};

class GestureTest : public ::testing::Test {
protected:
    GestureTest() { input.AttachTo(engine); }

    void Play(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            // Every step uses touch id 1 and a frame of its own, so consecutive Play calls
            // continue the same touch.
            input.ScriptTouch(1, step.phase, step.position);
            engine.RunFrame(1.0f / 60.0f);
        }
    }
    // A drag from `from` by `by` in `frames` even moves, then the finger lifts where it is.
    static std::vector<Step> Drag(Vec2 from, Vec2 by, int frames) {
        std::vector<Step> steps{{TouchPhase::Began, from}};
        // Each point is computed from the start, so the last move lands on the full distance. The
        // lift then repeats that position and adds no movement of its own.
        for (int i = 1; i <= frames; ++i)
            steps.push_back({TouchPhase::Moved, {from.x + by.x * i / frames, from.y + by.y * i / frames}});
        steps.push_back({TouchPhase::Ended, {from.x + by.x, from.y + by.y}});
        return steps;
    }

    // Declared before the engine, which keeps its address: members are destroyed in reverse order,
    // so the clock outlives its user.
    engine::VirtualClock clock;
    engine::Engine engine{engine::EngineConfig{.assetRoot = {}, .clock = &clock}};
    engine::Input input;
};

class SwipeTest : public GestureTest {
public:
    void OnSwipe(Vantorel::SwipeCallbackData* data) { swipes.push_back(data->Direction()); }
    void OnEnd(Vantorel::Patterns::Observer::CallbackData*) { ++ends; }

protected:
    SwipeTest() {
        detector = &engine.CreateObject("Swipes").AddComponent<Vantorel::SwipeDetector>();
        detector->SetCallback(Vantorel::SwipeDetector::SwipeCallback::Delegate::Bind<&SwipeTest::OnSwipe>(this));
        detector->SetEndCallback(Vantorel::SwipeDetector::EndCallback::Delegate::Bind<&SwipeTest::OnEnd>(this));
    }

    Vantorel::SwipeDetector* detector = nullptr;
    std::vector<Swipe> swipes;
    int ends = 0;
};

struct SwipeCase {
    std::string name;
    bool detectOnEnd;
    Vec2 by;
    int frames;
    std::vector<Swipe> expected;
    friend void PrintTo(const SwipeCase& c, std::ostream* os) { *os << c.name; }
};

class SwipeCases : public SwipeTest, public ::testing::WithParamInterface<SwipeCase> {};

// The end is expected exactly once in every case, including those that yield no swipe.
TEST_P(SwipeCases, YieldsTheExpectedSwipesAndOneEnd) {
    const SwipeCase& c = GetParam();
    detector->SetDetectOnEnd(c.detectOnEnd);
    Play(Drag({500, 500}, c.by, c.frames));
    EXPECT_EQ(swipes, c.expected);
    EXPECT_EQ(ends, 1);
}

// At the end the whole distance counts: 15 moves of 2 pixels make a swipe of 30, while 15 in all
// is too short. The larger axis picks the direction, so 40 by 40 picks none. In continuous mode
// the step per frame counts: 100 over 20 frames is 5 each and yields nothing, 25 in one frame
// yields one swipe, and 60 over 2 frames is 30 each and yields two.
INSTANTIATE_TEST_SUITE_P(
    Moves, SwipeCases,
    ::testing::Values(SwipeCase{"SlowThirtyUpAtTheEnd", true, {0, 30}, 15, {Swipe::eUp}},
                      SwipeCase{"FifteenUpIsTooShort", true, {0, 15}, 3, {}},
                      SwipeCase{"DownAtTheEnd", true, {5, -40}, 4, {Swipe::eDown}},
                      SwipeCase{"LeftAtTheEnd", true, {-25, 3}, 2, {Swipe::eLeft}},
                      SwipeCase{"RightAtTheEnd", true, {60, -10}, 6, {Swipe::eRight}},
                      SwipeCase{"ExactDiagonalIsNoSwipe", true, {40, 40}, 4, {}},
                      SwipeCase{"ContinuousSlowDragIsNoSwipe", false, {100, 0}, 20, {}},
                      SwipeCase{"ContinuousFastMoveSwipesOnce", false, {25, 0}, 1, {Swipe::eRight}},
                      SwipeCase{"ContinuousTwoFastMovesSwipeTwice", false, {0, -60}, 2, {Swipe::eDown, Swipe::eDown}}),
    [](const ::testing::TestParamInfo<SwipeCase>& info) { return info.param.name; });

TEST_F(SwipeTest, ACancelledSwipeStillReportsItsEnd) {
    Play({{TouchPhase::Began, {100, 100}}, {TouchPhase::Moved, {100, 200}}});
    // Cancelled while the finger is still down. The 100 pixels moved so far would be enough for a
    // swipe, so the empty list also shows that the default setting reports nothing before the
    // lift.
    detector->CancelSwipe();
    Play({{TouchPhase::Ended, {100, 200}}});
    EXPECT_TRUE(swipes.empty());
    EXPECT_EQ(ends, 1);
}

TEST_F(SwipeTest, ARemovedListenerHearsNothing) {
    // A freshly bound delegate removes the one added in the fixture, so listeners are matched by
    // object and method. The end listener is separate and still hears the lift.
    detector->RemoveCallback(Vantorel::SwipeDetector::SwipeCallback::Delegate::Bind<&SwipeTest::OnSwipe>(this));
    Play(Drag({0, 0}, {0, 100}, 2));
    EXPECT_TRUE(swipes.empty());
    EXPECT_EQ(ends, 1);
}

class StickTest : public GestureTest {
protected:
    StickTest() { stick = &engine.CreateObject("Stick").AddComponent<Vantorel::AnalogueStick>(); }
    Vantorel::AnalogueStick* stick = nullptr;
};

TEST_F(StickTest, InsideTheDeadZoneNothingChanges) {
    // The dead zone compares squared distances: 20 pixels give 400, below the limit of 500. The
    // direction is therefore still the one a new stick starts with, and the origin stays where the
    // touch began.
    Play({{TouchPhase::Began, {100, 100}}, {TouchPhase::Moved, {120, 100}}});
    EXPECT_EQ(stick->Direction(), Stick::eUp);
    EXPECT_EQ(stick->OriginLocation().x, 100.0f) << "400 is not above 500";
    EXPECT_TRUE(stick->IsTouching());
}

TEST_F(StickTest, BeyondTheDeadZoneSetsTheDirectionAndRecentres) {
    // One step past the limit: 23 squared is 529, above 500. The origin jumps to the finger, here
    // from 100 to 123.
    Play({{TouchPhase::Began, {100, 100}}, {TouchPhase::Moved, {123, 100}}});
    EXPECT_EQ(stick->Direction(), Stick::eRight);
    EXPECT_EQ(stick->OriginLocation().x, 123.0f);
    // The next direction needs a fresh move beyond the dead zone from there.
    Play({{TouchPhase::Moved, {123, 120}}});
    // From the new centre (123, 100) this is 20 pixels up, again 400, so neither direction nor
    // origin changes.
    EXPECT_EQ(stick->Direction(), Stick::eRight);
    // Back where the finger began: 23 pixels left of the moved centre.
    Play({{TouchPhase::Moved, {100, 120}}});
    // Measured from (123, 100) the finger is at (-23, 20): 529 + 400 = 929 is beyond the limit,
    // and the larger horizontal part decides.
    EXPECT_EQ(stick->Direction(), Stick::eLeft);
}

TEST_F(StickTest, TheDirectionOutlivesTheTouch) {
    // The 30 pixels down give 900, well beyond the limit; the lift then ends the touch without
    // resetting direction or location.
    Play({{TouchPhase::Began, {100, 100}}, {TouchPhase::Moved, {100, 70}}, {TouchPhase::Ended, {100, 70}}});
    EXPECT_EQ(stick->Direction(), Stick::eDown);
    EXPECT_FALSE(stick->IsTouching());
    EXPECT_EQ(stick->CurrentLocation().y, 70.0f);
}

TEST_F(StickTest, RecentreOnlyWhileTouching) {
    // The move of (10, 5) gives 125, inside the dead zone, so only the explicit Recentre can bring
    // the origin to 110.
    Play({{TouchPhase::Began, {100, 100}}, {TouchPhase::Moved, {110, 105}}});
    stick->Recentre();
    EXPECT_EQ(stick->OriginLocation().x, 110.0f);
    // The finger lifts 40 pixels from the new centre, yet neither the lift nor the Recentre after
    // it moves the origin.
    Play({{TouchPhase::Ended, {150, 105}}});
    stick->Recentre();
    EXPECT_EQ(stick->OriginLocation().x, 110.0f);
}

}  // namespace
