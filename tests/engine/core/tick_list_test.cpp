// Per-phase tick lists: a phase calls only the components overriding its hook, in the order a
// walk over every object would, while hooks enable, disable, add and destroy others.
#include "core_probe.h"

#include "engine/core/ImmediateGui.h"
#include "support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <string>

namespace core_test {
namespace {

using engine::OverriddenHooks;
namespace hooks = engine::tick_hooks;

class NoHooks final : public engine::Component {};
class PrivateFrame final : public engine::Component {
    void OnFrame() override {}
};
class PublicLate : public engine::Component {
public:
    void OnLateFrame() override {}
};
class InheritsLate final : public PublicLate {};
class FixedAndGui : public engine::Component {
protected:
    void OnFixedStep() override {}
    void OnImmediateGui(engine::ImmediateGui&) override {}
};

static_assert(OverriddenHooks<NoHooks>() == 0);
static_assert(OverriddenHooks<PrivateFrame>() == hooks::kFrame);
static_assert(OverriddenHooks<PublicLate>() == hooks::kLateFrame);
static_assert(OverriddenHooks<InheritsLate>() == hooks::kLateFrame);
static_assert(OverriddenHooks<FixedAndGui>() == (hooks::kFixedStep | hooks::kImmediateGui));
static_assert(OverriddenHooks<Probe>() == (hooks::kFixedStep | hooks::kFrame | hooks::kLateFrame));

// Records only the hooks it overrides: late frame, and its first tick.
class LateOnly final : public engine::Component {
public:
    LateOnly(CallLog& log, std::string name) : _log(&log), _name(std::move(name)) {}

protected:
    void OnFirstTick() override { _log->Add(_name + ".FirstTick"); }
    void OnLateFrame() override { _log->Add(_name + ".LateFrame"); }

private:
    CallLog* _log;
    std::string _name;
};

using TickListTest = EngineTest;

TEST_F(TickListTest, ChangesDuringAPhaseReachLaterComponentsOnlyAndKeepTheOrder) {
    // Objects in creation order: early, actor, late, gone, made. Components that tick nothing
    // sit between them, as most of a scene's do.
    engine::Object& earlyObject = Make("Early");
    Probe& early = AddProbe(earlyObject, "early");
    earlyObject.AddComponent<NoHooks>();
    engine::Object& actorObject = Make("Actor");
    Probe& actor = AddProbe(actorObject, "actor");
    engine::Object& lateObject = Make("Late");
    lateObject.AddComponent<NoHooks>();
    Probe& late = AddProbe(lateObject, "late");
    LateOnly& lateOnly = lateObject.AddComponent<LateOnly>(log, "lateOnly");
    Probe& gone = AddProbe(Make("Gone"), "gone");
    early.SetEnabled(false);
    late.SetEnabled(false);
    lateOnly.SetEnabled(false);
    Frames(2);
    log.Take();

    actor.onFrame = [&](Probe&) {
        actor.onFrame = nullptr;
        early.SetEnabled(true);     // behind the walk: waits for the next phase
        late.SetEnabled(true);      // ahead of it: first tick and frame now
        lateOnly.SetEnabled(true);  // ahead too: its first tick now, so its late frame this frame
        engine.Destroy(gone);       // marked: still ticks up to the frame's end
        AddProbe(actorObject, "added");  // waits for the next phase
    };
    Frames(1);
    EXPECT_EQ(log.Take(), (Calls{"actor.FixedStep", "gone.FixedStep", "actor.Frame", "early.Enable", "late.Enable",
                                 "added.Create", "added.Enable", "late.FirstTick", "late.Frame", "lateOnly.FirstTick",
                                 "gone.Frame", "actor.LateFrame", "late.LateFrame", "lateOnly.LateFrame",
                                 "gone.LateFrame", "gone.Disable", "gone.Destroy"}));
    // The one left behind has its first tick with the next phase, before the one added then.
    Frames(1);
    EXPECT_EQ(log.Take(), (Calls{"early.FirstTick", "added.FirstTick", "early.FixedStep", "actor.FixedStep",
                                 "added.FixedStep", "late.FixedStep", "early.Frame", "actor.Frame", "added.Frame",
                                 "late.Frame", "early.LateFrame", "actor.LateFrame", "added.LateFrame",
                                 "late.LateFrame", "lateOnly.LateFrame"}));
}

TEST_F(TickListTest, AComponentLeftBehindTheWalkByALaterOneIsNotCalledAgain) {
    engine::Object& object = Make("Object");
    Probe& a = AddProbe(object, "a");
    Probe& b = AddProbe(object, "b");
    Probe& c = AddProbe(Make("Other"), "c");
    Frames(2);
    log.Take();
    // b switches a off and on again and destroys c at once: a has had its frame, c has none.
    b.onFrame = [&](Probe&) {
        b.onFrame = nullptr;
        a.SetEnabled(false);
        a.SetEnabled(true);
        engine.DestroyImmediate(c.GetObject());
    };
    engine.RunFrame(kFrame);
    EXPECT_EQ(log.Take(), (Calls{"a.FixedStep", "b.FixedStep", "c.FixedStep", "a.Frame", "b.Frame", "a.Disable",
                                 "a.Enable", "c.Disable", "c.Destroy", "a.LateFrame", "b.LateFrame"}));
}

// Counts its frames and switches its partner on and off from them.
class Switcher final : public engine::Component {
public:
    engine::Component* partner = nullptr;
    int frames = 0;

protected:
    void OnFrame() override {
        ++frames;
        if (partner) partner->SetEnabled(!partner->Enabled());
    }
};

TEST_F(TickListTest, EnablingAndDisablingInSteadyStateAllocatesNothing) {
    engine::Object& object = Make("Object");
    Switcher& a = object.AddComponent<Switcher>();
    engine::Object& other = Make("Other");
    Switcher& b = other.AddComponent<Switcher>();
    a.partner = &b;
    Frames(2);
    const test::AllocationScope scope;
    for (int i = 0; i < 20; ++i) {
        engine.RunFrame(kFrame);
        other.SetActive(i % 3 != 0);
    }
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_EQ(a.frames, 22);
    EXPECT_GT(b.frames, 0);
}

}  // namespace
}  // namespace core_test
