// An idle frame allocates nothing: ticking components and resuming routines reuse what
// the engine reserved when they started.
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Routine.h"
#include "support/CountingAllocator.h"

#include <gtest/gtest.h>

namespace core_test {
namespace {

// Warms an engine up, then runs more frames under an AllocationScope and expects its count to be
// zero. Components and routines record progress in plain ints, which show that work went on
// meanwhile. Anything that may allocate has to happen before the scope opens.
class Ticker final : public engine::Component {
public:
    int ticks = 0;

protected:
    void OnFirstTick() override { ++ticks; }
    void OnFixedStep() override { ++ticks; }
    void OnFrame() override { ++ticks; }
    void OnLateFrame() override { ++ticks; }
};

engine::Routine EveryWait(int* laps) {
    for (;;) {
        co_await engine::NextFrame{};
        co_await engine::EndOfFrame{};
        co_await engine::NextFixedStep{};
        co_await engine::Delay{0.05f};
        // laps starts at 0 and only grows, so this condition holds whenever it is checked and
        // can't stall the loop.
        co_await engine::WaitUntil([laps] { return *laps >= 0; });
        ++*laps;
    }
}

// EveryWait never finishes, so the outer loop starts one inner routine and stays suspended in it.
engine::Routine Nested(int* laps) {
    for (;;) co_await EveryWait(laps);
}

TEST(AllocationTest, IdleFrameWithTickingComponentsAndWaitingRoutinesAllocatesNothing) {
    engine::VirtualClock clock;
    engine::Engine engine(engine::EngineConfig{.assetRoot = {}, .clock = &clock});
    int laps = 0;
    engine::Object* parent = nullptr;
    for (int i = 0; i < 8; ++i) {
        engine::Object& object = engine.CreateObject("Object", parent);
        Ticker& ticker = object.AddComponent<Ticker>();
        object.AddComponent<Ticker>();
        ticker.StartRoutine(EveryWait(&laps));
        ticker.StartRoutine(Nested(&laps));
        parent = &object;
    }
    // Sends a focus change through the queue during the warm-up, so the one queued at frame 60
    // isn't the first.
    engine.QueueFocusChange(false);
    for (int i = 0; i < 3; ++i) engine.RunFrame(1.0f / 60.0f);

    const Ticker& first = *engine.FindComponent<Ticker>();
    const int ticksBefore = first.ticks;
    const test::AllocationScope scope;
    for (int i = 0; i < 120; ++i) {
        if (i == 60) engine.QueueFocusChange(true);
        engine.RunFrame(1.0f / 60.0f);
    }
    EXPECT_EQ(scope.Count(), 0u);
    // Eight objects with two routines each share this counter, so the bound means more than ten
    // laps per routine on average.
    EXPECT_GT(laps, 16 * 10);                             // the routines did go round
    EXPECT_EQ(first.ticks - ticksBefore, 2 * 120 + 100);  // frame + late frame, and 100 fixed steps
}

engine::Routine CountAfterDelay(int* done) {
    co_await engine::Delay{0.05f};
    ++*done;
}

// Effects start short routines in the middle of a level; their frames are recycled.
TEST(AllocationTest, StartingARoutineLikeOneThatEndedAllocatesNothing) {
    engine::VirtualClock clock;
    engine::Engine engine(engine::EngineConfig{.assetRoot = {}, .clock = &clock});
    Ticker& owner = engine.CreateObject("Owner").AddComponent<Ticker>();
    int done = 0;
    owner.StartRoutine(CountAfterDelay(&done));
    owner.StartRoutine(CountAfterDelay(&done));
    // Six frames make 0.1 s, twice the delay, so both routines have ended before counting starts.
    for (int i = 0; i < 6; ++i) engine.RunFrame(1.0f / 60.0f);
    ASSERT_EQ(done, 2);

    const test::AllocationScope scope;
    for (int round = 0; round < 20; ++round) {
        owner.StartRoutine(CountAfterDelay(&done));
        owner.StartRoutine(CountAfterDelay(&done));
        for (int i = 0; i < 6; ++i) engine.RunFrame(1.0f / 60.0f);
    }
    EXPECT_EQ(scope.Count(), 0u);
    // 2 from the warm-up plus 20 rounds of 2.
    EXPECT_EQ(done, 42);
}

}  // namespace
}  // namespace core_test
