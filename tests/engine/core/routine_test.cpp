// Timed routines: when each wait resumes, nesting, and every way of stopping.
#include "core_probe.h"

#include "engine/core/Log.h"
#include "engine/core/Routine.h"

#include <stdexcept>

namespace core_test {
namespace {

using engine::Routine;

// Records where in the frame loop the routines resume: "<label>@<frame>" or "<label>@step<n>".
class Trace {
public:
    // Keeps references only, so the engine and the log must outlive the trace and any routine that
    // holds a pointer to it.
    explicit Trace(engine::Engine& engine, CallLog& log) : _engine(engine), _log(log) {}
    // FrameCount is 0 until the first RunFrame, so a label ending in @0 means the code ran inside
    // StartRoutine itself, before any frame.
    void AtFrame(const std::string& label) { _log.Add(label + "@" + std::to_string(_engine.GetTime().FrameCount())); }
    // The count already includes the step in progress: a resume in the first one gives @step1.
    void AtStep(const std::string& label) {
        _log.Add(label + "@step" + std::to_string(_engine.GetTime().FixedStepCount()));
    }

private:
    engine::Engine& _engine;
    CallLog& _log;
};

// Counts its own destruction: a routine's locals die with its frame.
struct Sentinel {
    explicit Sentinel(int* destroyed) : _destroyed(destroyed) {}
    ~Sentinel() { ++*_destroyed; }
    // No copies, so one sentinel in a routine adds exactly one to the count.
    Sentinel(const Sentinel&) = delete;
    Sentinel& operator=(const Sentinel&) = delete;
    int* _destroyed;
};

// The arguments are copied into the coroutine's frame and used after each suspension, so the trace
// comes as a pointer to something that outlives the routine. The wait comes before the record: a
// count of 3, started before frame 1, gives next@1, next@2 and next@3.
Routine NextFrames(Trace* trace, int count) {
    for (int i = 0; i < count; ++i) {
        co_await engine::NextFrame{};
        trace->AtFrame("next");
    }
}

// The delay counts game time from the moment of the co_await, not from the engine's start.
Routine DelayOnce(Trace* trace, float seconds) {
    co_await engine::Delay{seconds};
    trace->AtFrame("delay");
}

Routine WaitFor(Trace* trace, const bool* flag, int* checks) {
    // The closure stays in use across frames, so it captures the pointers by value. Counting
    // inside it lets a test see how often the condition is asked.
    co_await engine::WaitUntil([flag, checks] {
        ++*checks;
        return *flag;
    });
    trace->AtFrame("until");
}

Routine EndOfFrames(Trace* trace, int count) {
    for (int i = 0; i < count; ++i) {
        co_await engine::EndOfFrame{};
        trace->AtFrame("eof");
    }
}

// Records the step rather than the frame, as a frame may hold no step at all.
Routine FixedSteps(Trace* trace, int count) {
    for (int i = 0; i < count; ++i) {
        co_await engine::NextFixedStep{};
        trace->AtStep("fixed");
    }
}

class RoutineTest : public EngineTest {
protected:
    // The base class has already built engine and log. Taking the log drops the owner's Create and
    // Enable, so the tests start from an empty one.
    RoutineTest() : trace(engine, log), owner(AddProbe(Make("Owner"), "owner")) { log.Take(); }
    Trace trace;
    Probe& owner;
};

// The resume falls after the Frame hook and before the LateFrame hook. Frame 1 has no FixedStep
// because 1/60 s is less than the 0.02 s step; by frame 2 the time is about 0.033 s, enough for
// one.
TEST_F(RoutineTest, NextFrameResumesInTheFramePhaseOfEachFollowingFrame) {
    owner.StartRoutine(NextFrames(&trace, 3));
    Frames(3);
    EXPECT_EQ(log.Take(), (Calls{"owner.FirstTick", "owner.Frame", "next@1", "owner.LateFrame", "owner.FixedStep",
                                 "owner.Frame", "next@2", "owner.LateFrame", "owner.FixedStep", "owner.Frame", "next@3",
                                 "owner.LateFrame"}));
}

// The third case starts at frame 10, about 0.167 s; 0.1 s more gives 0.267 s, which is frame 16. A
// zero or negative delay still suspends and resumes in the next frame, so it gives delay@1 and not
// delay@0.
TEST_F(RoutineTest, DelayResumesInTheFirstFrameWhoseGameTimeHasReachedIt) {
    struct Case {
        int framesBefore;
        float seconds;
        std::string expected;
    };
    // 1/60 s frames: game time reaches 0.5 s at frame 30.
    const Case cases[] = {{0, 0.0f, "delay@1"}, {0, 0.5f, "delay@30"}, {10, 0.1f, "delay@16"}, {0, -3.0f, "delay@1"}};
    for (const Case& c : cases) {
        // A new engine for each case puts frame count and game time back to zero. The log is
        // shared, so the Take below drops what earlier cases and the warm-up frames left in it.
        engine::Engine local(engine::EngineConfig{.assetRoot = {}, .clock = &clock});
        Probe& p = local.CreateObject("Owner").AddComponent<Probe>(log, "p");
        Trace localTrace(local, log);
        for (int i = 0; i < c.framesBefore; ++i) local.RunFrame(kFrame);
        p.StartRoutine(DelayOnce(&localTrace, c.seconds));
        log.Take();
        // More frames than the longest case needs, which is 30, so a late resume would show up
        // with its wrong frame instead of just being absent.
        for (int i = 0; i < 40; ++i) local.RunFrame(kFrame);
        Calls resumed;
        for (const std::string& call : log.Take())
            if (call.starts_with("delay")) resumed.push_back(call);
        EXPECT_EQ(resumed, Calls{c.expected}) << c.seconds << " s after frame " << c.framesBefore;
    }
}

// One check at the start and one in each of frames 1 to 3 make 4. Frame 4 makes the fifth, finds
// the flag set and resumes. The routine has ended by frame 5, so the count stays at 5.
TEST_F(RoutineTest, WaitUntilChecksOncePerFrameAndResumesTheFrameItHolds) {
    bool flag = false;
    int checks = 0;
    owner.StartRoutine(WaitFor(&trace, &flag, &checks));
    EXPECT_EQ(checks, 1);  // checked once as it starts
    Frames(3);
    EXPECT_EQ(checks, 4);
    flag = true;
    Frames(2);
    EXPECT_EQ(checks, 5);
    Calls resumed;
    for (const std::string& call : log.Take())
        if (call.starts_with("until")) resumed.push_back(call);
    EXPECT_EQ(resumed, Calls{"until@4"});
}

TEST_F(RoutineTest, WaitUntilAlreadyTrueDoesNotSuspend) {
    bool flag = true;
    int checks = 0;
    // The routine runs to its end within this call, yet the id is not 0, the value that a refused
    // start returns.
    const engine::RoutineId id = owner.StartRoutine(WaitFor(&trace, &flag, &checks));
    EXPECT_EQ(log.Take(), Calls{"until@0"});
    EXPECT_NE(id, 0u);
    EXPECT_FALSE(engine.IsRoutineRunning(id));
}

// Both eof@1 entries follow the owner's LateFrame, whether the wait was issued before the frame or
// during its Frame phase.
TEST_F(RoutineTest, EndOfFrameResumesAfterTheLateFrameOfThisFrameOrTheNext) {
    owner.StartRoutine(EndOfFrames(&trace, 2));  // between frames: the next frame's end
    owner.onFrame = [&](Probe& self) {
        // Cleared so that frame 2 does not start a third routine.
        self.onFrame = nullptr;
        self.StartRoutine(EndOfFrames(&trace, 1));  // during frame 1: its own end
    };
    Frames(2);
    // The second wait is issued in frame 1's end-of-frame phase, so it takes frame 2's.
    EXPECT_EQ(log.Take(), (Calls{"owner.FirstTick", "owner.Frame", "owner.LateFrame", "eof@1", "eof@1",
                                 "owner.FixedStep", "owner.Frame", "owner.LateFrame", "eof@2"}));
}

// Marks in the log where the engine runs its fixed-step system, so that a test can place it
// between the FixedStep hooks and the resumed routines.
class PhysicsStub final : public engine::FixedStepSystem {
public:
    explicit PhysicsStub(CallLog& log) : _log(log) {}
    void Step(float dt) override {
        // dt is the length of the fixed step, not the 1/60 s of the frame.
        EXPECT_FLOAT_EQ(dt, 0.02f);
        _log.Add("physics");
    }

private:
    CallLog& _log;
};

// In step 1 just the routine started before the frames resumes. Its second wait and the one issued
// by the hook then come due together, which gives fixed@step2 twice.
TEST_F(RoutineTest, NextFixedStepResumesAfterThePhysicsStepAndSkipsTheStepItWasIssuedIn) {
    PhysicsStub physics(log);
    // The engine is handed a pointer to a local, and the fixture's engine outlives that local, so
    // the pointer is reset below before the stub goes out of scope.
    engine.SetFixedStepSystem(&physics);
    owner.StartRoutine(FixedSteps(&trace, 2));
    owner.onFixedStep = [&](Probe& self) {
        self.onFixedStep = nullptr;
        self.StartRoutine(FixedSteps(&trace, 1));  // issued during step 1: resumes after step 2
    };
    Frames(3);  // frame 1 has no step; frames 2 and 3 one each
    engine.SetFixedStepSystem(nullptr);
    EXPECT_EQ(log.Take(), (Calls{"owner.FirstTick", "owner.Frame", "owner.LateFrame", "owner.FixedStep", "physics",
                                 "fixed@step1", "owner.Frame", "owner.LateFrame", "owner.FixedStep", "physics",
                                 "fixed@step2", "fixed@step2", "owner.Frame", "owner.LateFrame"}));
}

Routine Child(Trace* trace, int* destroyed) {
    Sentinel sentinel(destroyed);
    trace->AtFrame("child start");
    co_await engine::NextFrame{};
    trace->AtFrame("child end");
}

// Has no wait, so awaiting it does not give control back to the engine. The co_return is what
// makes it a coroutine.
Routine Instant(Trace* trace) {
    trace->AtFrame("instant");
    co_return;
}

// Passes its own counter on to Child: 1 means that the child's frame is gone, 2 that the parent's
// is gone too.
Routine Parent(Trace* trace, int* destroyed) {
    Sentinel sentinel(destroyed);
    trace->AtFrame("parent start");
    co_await Instant(trace);
    co_await Child(trace, destroyed);
    trace->AtFrame("parent after child");
    co_await engine::NextFrame{};
    trace->AtFrame("parent end");
}

// StartRoutine runs the chain until something in it waits: Instant ends without suspending, so
// Child starts in the same call. One id stands for the whole chain and stays running while the
// parent has work left. The parent's last wait is issued during frame 1, so it ends in frame 2.
TEST_F(RoutineTest, NestedRoutineRunsAtOnceAndHandsBackTheMomentItEnds) {
    int destroyed = 0;
    const engine::RoutineId id = owner.StartRoutine(Parent(&trace, &destroyed));
    EXPECT_EQ(log.Take(), (Calls{"parent start@0", "instant@0", "child start@0"}));
    Frames(1);
    EXPECT_EQ(log.Take(), (Calls{"owner.FirstTick", "owner.Frame", "child end@1", "parent after child@1",
                                 "owner.LateFrame"}));
    EXPECT_EQ(destroyed, 1);  // the child's frame went when the parent resumed
    EXPECT_TRUE(engine.IsRoutineRunning(id));
    Frames(1);
    EXPECT_EQ(log.Take(), (Calls{"owner.FixedStep", "owner.Frame", "parent end@2", "owner.LateFrame"}));
    EXPECT_EQ(destroyed, 2);
    EXPECT_FALSE(engine.IsRoutineRunning(id));
}

TEST_F(RoutineTest, StoppingASuspendedChainDestroysEveryFrameInIt) {
    int destroyed = 0;
    const engine::RoutineId id = owner.StartRoutine(Parent(&trace, &destroyed));
    EXPECT_TRUE(engine.IsRoutineRunning(id));
    // The chain is suspended in the child, but the id is that of the outer routine. Stopping it
    // destroys both frames within this call, before another engine frame runs.
    owner.StopRoutine(id);
    EXPECT_EQ(destroyed, 2);
    EXPECT_FALSE(engine.IsRoutineRunning(id));
    log.Take();
    Frames(2);
    // The hook names hold no '@', so an entry with one could only come from a routine that was
    // resumed.
    for (const std::string& call : log.Take()) EXPECT_FALSE(call.find('@') != std::string::npos) << call;
}

// Takes a pointer to the id because the value is known only once StartRoutine returns. The first
// wait makes that work: the test has stored the id by the time it is read in frame 1.
Routine StopsItself(Trace* trace, Probe* owner, const engine::RoutineId* self, int* destroyed) {
    Sentinel sentinel(destroyed);
    co_await engine::NextFrame{};
    // A coroutine may be destroyed only while it is suspended, so the stop has to wait. The next
    // line still runs, and the frame goes at the following co_await.
    owner->StopRoutine(*self);
    trace->AtFrame("runs on to its next wait");
    co_await engine::NextFrame{};
    trace->AtFrame("never");
}

Routine ChildStopsAll(Trace* trace, Probe* owner, int* destroyed) {
    Sentinel sentinel(destroyed);
    co_await engine::NextFrame{};
    // Called by the inner routine while the outer one waits for it; the stop covers the whole
    // chain.
    owner->StopAllRoutines();
    trace->AtFrame("child stopped all");
    co_await engine::NextFrame{};
    trace->AtFrame("never");
}

// Owns the child: the routine object is moved into this coroutine's frame, and its body does not
// begin before the co_await. The children used here stop the chain or throw, so control must not
// come back to the line after it.
Routine ParentOf(Routine child, Trace* trace, int* destroyed) {
    Sentinel sentinel(destroyed);
    co_await std::move(child);
    trace->AtFrame("never");
}

TEST_F(RoutineTest, StopFromInsideTakesEffectWhenTheRoutineNextSuspends) {
    int destroyed = 0;
    engine::RoutineId id = 0;
    id = owner.StartRoutine(StopsItself(&trace, &owner, &id, &destroyed));
    Frames(3);
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(engine.IsRoutineRunning(id));
    Calls resumed;
    for (const std::string& call : log.Take())
        if (call.find('@') != std::string::npos) resumed.push_back(call);
    EXPECT_EQ(resumed, Calls{"runs on to its next wait@1"});
}

TEST_F(RoutineTest, NestedRoutineStoppingItsOwnChainEndsTheParentToo) {
    int destroyed = 0;
    const engine::RoutineId id =
        owner.StartRoutine(ParentOf(ChildStopsAll(&trace, &owner, &destroyed), &trace, &destroyed));
    Frames(3);
    // One sentinel in the child and one in the parent.
    EXPECT_EQ(destroyed, 2);
    EXPECT_FALSE(engine.IsRoutineRunning(id));
    Calls resumed;
    for (const std::string& call : log.Take())
        if (call.find('@') != std::string::npos) resumed.push_back(call);
    EXPECT_EQ(resumed, Calls{"child stopped all@1"});
}

// Does not end by itself, so its sentinel counts only when the routine is destroyed from outside.
Routine WaitsForever(int* destroyed) {
    Sentinel sentinel(destroyed);
    for (;;) co_await engine::NextFrame{};
}

TEST_F(RoutineTest, DeactivatingOrDestroyingTheObjectStopsRoutinesButDisablingDoesNot) {
    int destroyed = 0;
    engine::Object& object = owner.GetObject();

    const engine::RoutineId survives = owner.StartRoutine(WaitsForever(&destroyed));
    owner.SetEnabled(false);
    Frames(2);
    EXPECT_TRUE(engine.IsRoutineRunning(survives));
    owner.SetEnabled(true);

    engine::Object& parent = Make("Parent");
    object.SetParent(&parent);
    parent.SetActive(false);  // inactive through the hierarchy
    // Stopped within SetActive, with no frame in between, though the object's own flag is still
    // on.
    EXPECT_FALSE(engine.IsRoutineRunning(survives));
    EXPECT_EQ(destroyed, 1);
    // Activation does not bring a stopped routine back.
    parent.SetActive(true);
    Frames(1);
    EXPECT_FALSE(engine.IsRoutineRunning(survives));

    const engine::RoutineId doomed = owner.StartRoutine(WaitsForever(&destroyed));
    engine.Destroy(object);
    EXPECT_TRUE(engine.IsRoutineRunning(doomed));  // until the frame's end
    Frames(1);
    EXPECT_FALSE(engine.IsRoutineRunning(doomed));
    EXPECT_EQ(destroyed, 2);
}

// The Disable and Destroy hooks run inside DestroyImmediate while this coroutine is still
// executing, so its own frame can be freed only at the next suspension.
Routine DestroysItsOwner(Trace* trace, engine::Engine* engine, Probe* owner) {
    engine->DestroyImmediate(owner->GetObject());
    trace->AtFrame(std::string(owner->Name()) + " destroyed");  // the owner's memory lasts until the routine suspends
    co_await engine::NextFrame{};
    trace->AtFrame("never");
}

TEST_F(RoutineTest, RoutineMayDestroyItsOwnObjectAndEndsAtItsNextWait) {
    // Made before the start, because the owner reference must not be used once the routine has
    // destroyed the object. The handle can still be asked, and reports empty.
    const engine::Handle<Probe> handle(&owner);
    const engine::RoutineId id = owner.StartRoutine(DestroysItsOwner(&trace, &engine, &owner));
    EXPECT_EQ(log.Take(), (Calls{"owner.Disable", "owner.Destroy", "owner destroyed@0"}));
    EXPECT_TRUE(handle.IsEmpty());
    EXPECT_FALSE(engine.IsRoutineRunning(id));
    Frames(2);
    EXPECT_EQ(log.Take(), Calls{});
}

TEST_F(RoutineTest, RoutineOnAnInactiveObjectIsRefused) {
    engine::MemoryLogSink sink;
    int destroyed = 0;
    owner.GetObject().SetActive(false);
    // The refused routine is dropped before its body begins, so its sentinel is never built and
    // cannot count.
    EXPECT_EQ(owner.StartRoutine(WaitsForever(&destroyed)), 0u);
    EXPECT_EQ(destroyed, 0);  // never started, so nothing ran
    EXPECT_EQ(sink.Count("[Engine | StartRoutine] Routine not started"), 1);
    EXPECT_FALSE(engine.IsRoutineRunning(0));
}

Routine Starter(Trace* trace, Probe* owner) {
    co_await engine::NextFrame{};
    // The new routine runs to its first wait within this call, while frame 1's resumes are under
    // way. The pass in progress must not pick that wait up, so it resumes in frame 2.
    owner->StartRoutine(NextFrames(trace, 1));
    trace->AtFrame("started");
}

TEST_F(RoutineTest, RoutineStartedWhileOthersResumeWaitsForTheNextPass) {
    owner.StartRoutine(Starter(&trace, &owner));
    Frames(2);
    Calls resumed;
    for (const std::string& call : log.Take())
        if (call.find('@') != std::string::npos) resumed.push_back(call);
    EXPECT_EQ(resumed, (Calls{"started@1", "next@2"}));
}

// Throws only after a wait, so the exception arises while the engine resumes the routine and not
// within StartRoutine.
Routine Throws(int* destroyed) {
    Sentinel sentinel(destroyed);
    co_await engine::NextFrame{};
    throw std::runtime_error("boom");
}

TEST_F(RoutineTest, ExceptionIsLoggedAndEndsTheWholeChain) {
    engine::MemoryLogSink sink;
    int destroyed = 0;
    const engine::RoutineId id = owner.StartRoutine(ParentOf(Throws(&destroyed), &trace, &destroyed));
    // RunFrame returns normally although the child throws in frame 1: the exception ends up as a
    // log message, and both sentinels show that the parent went with the child.
    Frames(2);
    EXPECT_FALSE(engine.IsRoutineRunning(id));
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(sink.Count("A routine ended by an exception: boom"), 1);
    for (const std::string& call : log.Take()) EXPECT_NE(call, "never@1");
}

Routine ConditionThrows(int* destroyed) {
    Sentinel sentinel(destroyed);
    // The counter lives in the closure, hence mutable. The first check, made as the wait starts,
    // gives false; the second, in frame 1, throws while the engine is testing the condition, not
    // in the routine's body.
    co_await engine::WaitUntil([checks = 0]() mutable {
        if (++checks > 1) throw std::runtime_error("bad condition");
        return false;
    });
}

TEST_F(RoutineTest, ThrowingWaitConditionEndsOnlyItsRoutine) {
    engine::MemoryLogSink sink;
    int destroyed = 0;
    const engine::RoutineId bad = owner.StartRoutine(ConditionThrows(&destroyed));
    // Its resumes in frames 1 and 2 show that the throw in frame 1 does not keep other routines
    // from going on.
    const engine::RoutineId good = owner.StartRoutine(NextFrames(&trace, 2));
    Frames(2);
    EXPECT_FALSE(engine.IsRoutineRunning(bad));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(sink.Count("wait condition threw; the routine ends: bad condition"), 1);
    EXPECT_FALSE(engine.IsRoutineRunning(good));  // ran to its end
    Calls resumed;
    for (const std::string& call : log.Take())
        if (call.starts_with("next")) resumed.push_back(call);
    EXPECT_EQ(resumed, (Calls{"next@1", "next@2"}));
}

// A wait the engine does not know never resumes, but stopping the routine still works.
Routine ForeignWaitAfterChild(Trace* trace, int* destroyed) {
    // When Child ends in frame 1, the parent goes straight on to the next wait. The engine must
    // not take the child's finished wait for one of the parent's and resume it again in frame 2 or
    // 3.
    co_await Child(trace, destroyed);
    co_await std::suspend_always{};
}

TEST_F(RoutineTest, ParentWaitingOnAForeignAwaitableAfterItsChildEndedIsLeftAlone) {
    int destroyed = 0;
    const engine::RoutineId id = owner.StartRoutine(ForeignWaitAfterChild(&trace, &destroyed));
    Frames(3);
    // This is Child's sentinel. The parent has none, so its end shows in IsRoutineRunning alone.
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(engine.IsRoutineRunning(id));
    owner.StopRoutine(id);
    EXPECT_FALSE(engine.IsRoutineRunning(id));
}

Routine StopsInsideItsPredicate(Probe* owner, const engine::RoutineId* self, int* destroyed) {
    Sentinel sentinel(destroyed);
    co_await engine::WaitUntil([owner, self] {
        // The first check runs inside StartRoutine, when the id is still 0, so it stops nothing.
        // In frame 1 the id is set and the routine is stopped from within its own predicate, which
        // has to stay alive until it returns.
        if (*self != 0) owner->StopRoutine(*self);
        return false;
    });
}

TEST_F(RoutineTest, PredicateMayStopItsOwnRoutine) {
    int destroyed = 0;
    engine::RoutineId id = 0;
    id = owner.StartRoutine(StopsInsideItsPredicate(&owner, &id, &destroyed));
    Frames(1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(engine.IsRoutineRunning(id));
}

TEST_F(RoutineTest, RoutinesStillRunningWhenTheEngineGoesAreDestroyed) {
    // Declared outside the block so that it outlives the engine, whose routines write to it as
    // they are destroyed.
    int destroyed = 0;
    {
        engine::Engine local(engine::EngineConfig{.assetRoot = {}, .clock = &clock});
        Probe& p = local.CreateObject("Owner").AddComponent<Probe>(log, "p");
        p.StartRoutine(WaitsForever(&destroyed));
        // The trace reads the fixture's engine, not the local one, so its labels do not follow the
        // local frames; just the count is checked here.
        p.StartRoutine(Parent(&trace, &destroyed));
        local.RunFrame(kFrame);
    }
    EXPECT_EQ(destroyed, 3);  // the parent's child ended in frame 1, before the engine went
}

}  // namespace
}  // namespace core_test
