// The frame loop: phase order, fixed-step counts, time, focus and pause delivery.
#include "core_probe.h"

#include "engine/core/ImmediateGui.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"

#include <cmath>
#include <vector>

namespace core_test {
namespace {

class FrameTest : public EngineTest {};

// Plays three engine roles in one object, so that physics, rendering and focus delivery land in
// the same log as the component hooks.
class Recorder final : public engine::FixedStepSystem, public engine::FrameRenderer, public engine::FocusListener {
public:
    explicit Recorder(CallLog& log) : _log(log) {}
    void Step(float) override { _log.Add("physics"); }
    void Render() override { _log.Add("render"); }
    void OnFocusChanged(bool hasFocus) override { _log.Add(hasFocus ? "listener.Focus" : "listener.Blur"); }

private:
    CallLog& _log;
};

// Draws nothing and reports no button as pressed; it is there so that the engine has a GUI to hand
// to OnImmediateGui.
class OverlayGui final : public engine::ImmediateGui {
public:
    void BeginWindow(std::string_view) override {}
    void EndWindow() override {}
    bool Button(std::string_view) override { return false; }
    void Text(std::string_view) override {}
};

class OverlayProbe final : public engine::Component {
public:
    explicit OverlayProbe(CallLog& log) : _log(log) {}

protected:
    void OnImmediateGui(engine::ImmediateGui&) override { _log.Add("gui"); }

private:
    CallLog& _log;
};

// Waits once and then logs the same word whatever the kind, so a test tells the routines apart by
// where the word falls between other calls.
engine::Routine Tag(CallLog* log, engine::WaitKind kind) {
    switch (kind) {
        case engine::WaitKind::NextFixedStep: co_await engine::NextFixedStep{}; break;
        case engine::WaitKind::EndOfFrame: co_await engine::EndOfFrame{}; break;
        default: co_await engine::NextFrame{}; break;
    }
    log->Add("routine");
}

TEST_F(FrameTest, OneFrameRunsTheSevenPhasesInOrder) {
    Recorder recorder(log);
    OverlayGui gui;
    engine.SetFixedStepSystem(&recorder);
    engine.SetFrameRenderer(&recorder);
    engine.SetImmediateGui(&gui);
    engine.AddFocusListener(&recorder);
    engine.AddFrameStartHook([this] { log.Add("poll"); });
    engine::Object& object = Make("Object");
    Probe& probe = AddProbe(object, "p");
    object.AddComponent<OverlayProbe>(log);
    // Also leaves 1/60 s owed, less than a 0.02 s step. The measured frame brings the total to
    // 0.033 s and so runs exactly one step.
    engine.RunFrame(kFrame);  // past the first tick
    log.Take();

    probe.StartRoutine(Tag(&log, engine::WaitKind::NextFixedStep));
    probe.StartRoutine(Tag(&log, engine::WaitKind::NextFrame));
    probe.StartRoutine(Tag(&log, engine::WaitKind::EndOfFrame));
    engine.QueueFocusChange(false);
    // Destroying from the late tick only marks the object: render, gui and the end-of-frame
    // routine still follow, and the hooks come last. Clearing the action from inside it works
    // because Probe runs a copy.
    probe.onLateFrame = [&](Probe& self) {
        self.onLateFrame = nullptr;
        engine.Destroy(object);
    };
    engine.RunFrame(kFrame);
    EXPECT_EQ(log.Take(), (Calls{"poll", "p.Blur", "listener.Blur",           // 1
                                 "p.FixedStep", "physics", "routine",         // 2
                                 "p.Frame", "routine",                        // 3
                                 "p.LateFrame",                               // 4
                                 "render", "gui",                             // 5
                                 "routine",                                   // 6
                                 "p.Disable", "p.Destroy"}));                 // 7
    engine.RemoveFocusListener(&recorder);
}

// Checks step counts over whole runs. A frame counts for at most 1/3 s, which gives floor(0.333 /
// 0.02) = 16 steps. Three frames of 0.5 s make 3 * 16 = 48, not the 50 that three full thirds of a
// second would allow, so the rest beyond the 16 steps isn't carried over.
TEST_F(FrameTest, FixedStepsFollowTheAccumulatedTimeUpToTheCap) {
    struct Case {
        float dt;
        int frames;
        std::uint64_t steps;
    };
    const Case cases[] = {
        {kFrame, 60, 50},    // 1 s of 60 fps frames
        {0.02f, 10, 10},     // exactly one step a frame
        {0.01f, 10, 5},      // a step every other frame
        {0.0f, 5, 0},
        {-1.0f, 3, 0},       // a clock running backwards adds nothing
        {1.0f, 1, 16},       // floor((1/3) / 0.02) steps at most
        {0.5f, 3, 48},       // the cap holds frame after frame
        {1.0f / 30, 30, 50}, // 1 s of 30 fps frames
    };
    for (const Case& c : cases) {
        // A new engine for each case, so that no time owed from one case adds a step to the next.
        engine::Engine local(engine::EngineConfig{.assetRoot = {}, .clock = &clock});
        for (int i = 0; i < c.frames; ++i) local.RunFrame(c.dt);
        EXPECT_EQ(local.GetTime().FixedStepCount(), c.steps) << c.frames << " frames of " << c.dt << " s";
    }
}

TEST_F(FrameTest, StepsBeyondTheCapAreDroppedNotOwed) {
    // 16 steps use 0.32 s of the 1/3 s allowed, and the 0.013 s left is dropped along with the
    // excess.
    engine.RunFrame(1.0f);
    EXPECT_EQ(engine.GetTime().FixedStepCount(), 16u);
    // Had that 0.013 s been kept, this frame would reach 0.023 s and run a step. It takes the next
    // 0.01 s to complete one.
    engine.RunFrame(0.01f);
    EXPECT_EQ(engine.GetTime().FixedStepCount(), 16u);
    engine.RunFrame(0.01f);
    EXPECT_EQ(engine.GetTime().FixedStepCount(), 17u);
}

// At 60 fps a step falls on five frames of six; which five depends on the time owed, so a
// reset makes the pattern after it the same whatever ran before.
TEST_F(FrameTest, AfterAPhaseResetStepsFallOnTheSameFramesWhateverRanBefore) {
    std::vector<std::uint64_t> first;
    // In units of 1/300 s a frame adds 5 and a step takes 6, so 0 to 5 earlier frames leave 0, 5,
    // 4, 3, 2 and 1 units owed: every phase there is. 937 does the same after a long run.
    for (int before : {0, 1, 2, 3, 4, 5, 937}) {
        engine::Engine local(engine::EngineConfig{.assetRoot = {}, .clock = &clock});
        for (int i = 0; i < before; ++i) local.RunFrame(kFrame);
        local.ResetFixedStepPhase();
        std::vector<std::uint64_t> steps;
        // The reset clears the time owed, not necessarily the step count, so steps are counted
        // from here.
        const std::uint64_t base = local.GetTime().FixedStepCount();
        for (int i = 0; i < 12; ++i) {
            local.RunFrame(kFrame);
            steps.push_back(local.GetTime().FixedStepCount() - base);
        }
        // The first run, with no earlier frames, sets the pattern the others must repeat.
        if (first.empty()) first = steps;
        EXPECT_EQ(steps, first) << before << " frames before the reset";
    }
    // A single 1/60 s frame falls short of 0.02 s, so no step may be due yet.
    EXPECT_EQ(first.front(), 0u) << "the first step is a whole step after the reset";
}

TEST_F(FrameTest, GameTimeAdvancesByFrameAndReadsTheStepTimeInsideAFixedStep) {
    engine::Object& object = Make("Object");
    Probe& probe = AddProbe(object, "p");
    std::vector<double> stepTimes;
    std::vector<float> stepDeltas;
    // Inside a step the same time object answers for the step: GameTime reads 0.02 and then 0.04,
    // and DeltaTime the step length. After the frame both read the frame's values again, 0.05
    // each.
    probe.onFixedStep = [&](Probe&) {
        EXPECT_TRUE(engine.GetTime().InFixedStep());
        stepTimes.push_back(engine.GetTime().GameTime());
        stepDeltas.push_back(engine.GetTime().DeltaTime());
    };
    engine.RunFrame(0.05f);  // two steps, 0.01 s left over
    EXPECT_NEAR(engine.GetTime().GameTime(), 0.05, 1e-6);
    EXPECT_FLOAT_EQ(engine.GetTime().DeltaTime(), 0.05f);
    EXPECT_FALSE(engine.GetTime().InFixedStep());
    ASSERT_EQ(stepTimes.size(), 2u);
    EXPECT_NEAR(stepTimes[0], 0.02, 1e-6);
    EXPECT_NEAR(stepTimes[1], 0.04, 1e-6);
    EXPECT_EQ(stepDeltas, (std::vector<float>{0.02f, 0.02f}));
    EXPECT_EQ(engine.GetTime().FrameCount(), 1u);
}

TEST_F(FrameTest, RealTimeComesFromTheClock) {
    // The clock and the frame's dt are deliberately far apart, so a mix-up of the two sources
    // would show.
    clock.Advance(2.5);
    engine.RunFrame(kFrame);
    EXPECT_DOUBLE_EQ(engine.GetTime().RealTime(), 2.5);
    EXPECT_NEAR(engine.GetTime().GameTime(), kFrame, 1e-9);
}

TEST_F(FrameTest, SteadyClockMovesForward) {
    const engine::SteadyClock steady;
    const double first = steady.NowSeconds();
    // Two reads in a row may be equal, hence "not less" rather than "greater".
    EXPECT_GE(steady.NowSeconds(), first);
    EXPECT_GT(first, 0.0);
}

TEST_F(FrameTest, FocusChangesArriveInTheNextFrameInOrderAndOnlyWhenTheyChangeSomething) {
    Recorder listener(log);
    engine.AddFocusListener(&listener);
    engine::Object& object = Make("Object");
    AddProbe(object, "on");
    // Disabled before its first frame, so no focus, pause or tick call of this probe may appear
    // below.
    AddProbe(object, "off").SetEnabled(false);
    engine.RunFrame(kFrame);
    log.Take();

    engine.QueueFocusChange(true);  // no change: the app has focus
    engine.QueueFocusChange(false);
    engine.QueueFocusChange(true);
    engine.QueuePauseChange(true);
    // Queuing changes nothing yet, not even what HasFocus reports; the queue is worked off at the
    // start of the next frame.
    EXPECT_TRUE(engine.HasFocus());
    EXPECT_EQ(log.Take(), Calls{});
    // So short that no fixed step falls due: 0.0167 + 0.001 s is still under 0.02 s, as it is
    // after the second short frame.
    engine.RunFrame(0.001f);
    // Blur and Focus both arrive although they cancel out, and for each change components are told
    // before listeners. The pause doesn't stop the frame ticks.
    EXPECT_EQ(log.Take(), (Calls{"on.Blur", "listener.Blur", "on.Focus", "listener.Focus", "on.Pause", "on.Frame",
                                 "on.LateFrame"}));
    EXPECT_TRUE(engine.HasFocus());
    EXPECT_TRUE(engine.IsPaused());
    engine.RunFrame(0.001f);
    EXPECT_EQ(log.Take(), (Calls{"on.Frame", "on.LateFrame"}));
    // The listener is a local and ends before the fixture's engine, so it has to be unregistered
    // first.
    engine.RemoveFocusListener(&listener);
}

// Removes itself from the list the engine is going through at that moment.
class SelfRemovingListener final : public engine::FocusListener {
public:
    SelfRemovingListener(engine::Engine& engine, int& calls) : _engine(engine), _calls(calls) {}
    void OnFocusChanged(bool) override {
        ++_calls;
        _engine.RemoveFocusListener(this);
    }

private:
    engine::Engine& _engine;
    int& _calls;
};

TEST_F(FrameTest, ListenerMayRemoveItselfWhileBeingTold) {
    int firstCalls = 0, secondCalls = 0;
    SelfRemovingListener first(engine, firstCalls), second(engine, secondCalls);
    engine.AddFocusListener(&first);
    engine.AddFocusListener(&second);
    // If this added a second entry, one removal might leave the other behind, and the later focus
    // change would raise firstCalls past 1.
    engine.AddFocusListener(&first);  // once only
    // The second listener must be told even though the first has just left the list; the later
    // change back shows that both are really gone.
    engine.QueueFocusChange(false);
    engine.RunFrame(kFrame);
    engine.QueueFocusChange(true);
    engine.RunFrame(kFrame);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 1);
}

TEST_F(FrameTest, RunFrameFromInsideAFrameIsRefused) {
    engine::MemoryLogSink sink;
    Probe& probe = AddProbe(Make("Object"), "p");
    probe.onFrame = [&](Probe& self) {
        // Cleared first, so that if the inner call did run a frame, it couldn't call itself again
        // without end.
        self.onFrame = nullptr;
        engine.RunFrame(kFrame);
    };
    engine.RunFrame(kFrame);
    // The refused call is logged once and leaves the frame count alone, while the outer frame
    // completes as usual.
    EXPECT_EQ(engine.GetTime().FrameCount(), 1u);
    EXPECT_EQ(sink.Count("[Engine | RunFrame] Called from inside a frame"), 1);
}

}  // namespace
}  // namespace core_test
