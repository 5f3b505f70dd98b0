// The order of the component hooks through a component's life.
#include "core_probe.h"

namespace core_test {
namespace {

// The hook tests build objects and probes, drive the engine with Frames, and compare what
// log.Take() returns with an exact, ordered list of hook calls. Take also empties the log, so a
// comparison covers just the calls since the one before, and a bare Take drops the set-up calls. A
// frame is 1/60 s and a fixed step 0.02 s, so frame 1 has no FixedStep and frame 2 has the first.
// The last two tests check lookups by name and type instead.
class LifecycleTest : public EngineTest {};

TEST_F(LifecycleTest, HooksFollowTheDocumentedOrderThroughALife) {
    engine::Object& object = Make("A");
    Probe* probe = nullptr;
    struct Step {
        const char* what;
        std::function<void()> act;
        Calls expected;
    };
    // The steps share one object and one engine, so their order counts, and so do their frames.
    // The destruction completes in frame 6: game time is then 0.1 s, which makes five fixed steps,
    // one in each of frames 2 to 6. One more frame in an earlier row would move it to frame 7,
    // which ends at about 0.117 s, short of the next step at 0.12 s, and the expected FixedStep
    // would be missing.
    const std::vector<Step> steps = {
        {"added to an active object", [&] { probe = &AddProbe(object, "a"); }, {"a.Create", "a.Enable"}},
        {"first frame (no fixed step yet)", [&] { Frames(1); }, {"a.FirstTick", "a.Frame", "a.LateFrame"}},
        {"second frame (one fixed step)", [&] { Frames(1); }, {"a.FixedStep", "a.Frame", "a.LateFrame"}},
        {"component disabled", [&] { probe->SetEnabled(false); }, {"a.Disable"}},
        {"no ticks while disabled", [&] { Frames(2); }, {}},
        {"component enabled again: no second creation", [&] { probe->SetEnabled(true); }, {"a.Enable"}},
        {"object deactivated", [&] { object.SetActive(false); }, {"a.Disable"}},
        {"object activated: no second first tick",
         [&] {
             object.SetActive(true);
             Frames(1);
         },
         {"a.Enable", "a.FixedStep", "a.Frame", "a.LateFrame"}},
        {"destroyed: deferred to the frame's end",
         [&] {
             // Destroy only marks the object here, so the frame that follows still ticks it in the
             // fixed, frame and late phases before Disable and Destroy run.
             engine.Destroy(object);
             Frames(1);
         },
         {"a.FixedStep", "a.Frame", "a.LateFrame", "a.Disable", "a.Destroy"}},
        {"nothing after destruction", [&] { Frames(3); }, {}},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(log.Take(), step.expected) << step.what;
    }
}

// Create waits for the object to be active in the hierarchy, but not for the component to be
// enabled: d is created along with c and gets Enable only when its own flag is turned on.
TEST_F(LifecycleTest, InactiveObjectDefersEverythingUntilActiveInHierarchy) {
    engine::Object& root = Make("Root");
    root.SetActive(false);
    engine::Object& child = Make("Child", &root);
    Probe& probe = AddProbe(child, "c");
    Probe& disabled = AddProbe(child, "d");
    disabled.SetEnabled(false);
    Frames(3);
    EXPECT_EQ(log.Take(), Calls{});
    EXPECT_FALSE(probe.IsActiveAndEnabled());

    // The child's own flag is on; activating the parent makes it active in the hierarchy.
    root.SetActive(true);
    EXPECT_EQ(log.Take(), (Calls{"c.Create", "c.Enable", "d.Create"}));
    Frames(1);
    EXPECT_EQ(log.Take(), (Calls{"c.FirstTick", "c.FixedStep", "c.Frame", "c.LateFrame"}));

    // d was created above, so turning it on brings Enable at once and FirstTick at the start of
    // the next frame, ahead of both FixedSteps.
    disabled.SetEnabled(true);
    Frames(1);
    EXPECT_EQ(log.Take(), (Calls{"d.Enable", "d.FirstTick", "c.FixedStep", "d.FixedStep", "c.Frame", "d.Frame",
                                 "c.LateFrame", "d.LateFrame"}));
}

// Neither the object's own flag nor the probe's is touched after the set-up; the change of parent
// alone switches the state. Coming back gives Enable without a second Create.
TEST_F(LifecycleTest, ReparentingUnderAnInactiveObjectDisablesAndBack) {
    engine::Object& hidden = Make("Hidden");
    hidden.SetActive(false);
    engine::Object& object = Make("Object");
    AddProbe(object, "o");
    log.Take();
    object.SetParent(&hidden);
    EXPECT_EQ(log.Take(), Calls{"o.Disable"});
    object.SetParent(nullptr);
    EXPECT_EQ(log.Take(), Calls{"o.Enable"});
}

TEST_F(LifecycleTest, ComponentsMadeDuringAFrameWaitForTheNextPhaseAndGetTheirFirstTickFirst) {
    engine::Object& spawner = Make("Spawner");
    engine::Object& later = Make("Later");
    // This probe is added before s, yet s ticks first: the order goes by when the objects were
    // made, not their components.
    AddProbe(later, "later");
    Probe& s = AddProbe(spawner, "s");
    Frames(2);  // past the first ticks and the first fixed step
    log.Take();

    s.onFrame = [&](Probe&) {
        // Cleared on its first run so that the second frame below does not spawn another pair.
        s.onFrame = nullptr;
        AddProbe(Make("Spawned"), "new");  // a new object
        AddProbe(spawner, "sibling");      // an existing object, ahead of `later` in order
    };
    Frames(1);
    // Created at once; not ticked in the phase they appeared in, nor late in that frame.
    EXPECT_EQ(log.Take(), (Calls{"s.FixedStep", "later.FixedStep", "s.Frame", "new.Create", "new.Enable",
                                 "sibling.Create", "sibling.Enable", "later.Frame", "s.LateFrame", "later.LateFrame"}));
    Frames(1);
    // First ticks come together at the start of the next ticking phase, in creation order.
    EXPECT_EQ(log.Take(), (Calls{"sibling.FirstTick", "new.FirstTick", "s.FixedStep", "sibling.FixedStep",
                                 "later.FixedStep", "new.FixedStep", "s.Frame", "sibling.Frame", "later.Frame",
                                 "new.Frame", "s.LateFrame", "sibling.LateFrame", "later.LateFrame", "new.LateFrame"}));
}

// The first object is the child and gets its probes last, so neither parent-first order nor order
// of addition would put it ahead. Ticks go by object creation, then by order of addition within
// one object.
TEST_F(LifecycleTest, TickOrderIsCreationOrderWhateverTheHierarchy) {
    engine::Object& first = Make("First");
    engine::Object& second = Make("Second");
    first.SetParent(&second);
    AddProbe(second, "second");
    AddProbe(first, "first.0");
    AddProbe(first, "first.1");
    Frames(1);
    log.Take();
    Frames(1);
    EXPECT_EQ(log.Take(),
              (Calls{"first.0.FixedStep", "first.1.FixedStep", "second.FixedStep", "first.0.Frame", "first.1.Frame",
                     "second.Frame", "first.0.LateFrame", "first.1.LateFrame", "second.LateFrame"}));
}

TEST_F(LifecycleTest, HookThatDisablesALaterComponentKeepsItFromTicking) {
    engine::Object& object = Make("Object");
    Probe& a = AddProbe(object, "a");
    Probe& b = AddProbe(object, "b");
    Frames(2);
    log.Take();
    // b has had its FixedStep by now, as that phase is over. The disable takes hold within the
    // Frame phase, so b gets Disable but neither Frame nor LateFrame.
    a.onFrame = [&](Probe&) { b.SetEnabled(false); };
    a.onLateFrame = [&](Probe&) { a.onFrame = nullptr; };
    Frames(1);
    EXPECT_EQ(log.Take(), (Calls{"a.FixedStep", "b.FixedStep", "a.Frame", "b.Disable", "a.LateFrame"}));
}

TEST_F(LifecycleTest, ComponentEnabledMidPhaseStillGetsItsFirstTickBeforeItsFrame) {
    engine::Object& object = Make("Object");
    Probe& a = AddProbe(object, "a");
    Probe& b = AddProbe(object, "b");
    // Disabled before any frame has run, so b is created but still has its FirstTick to come.
    b.SetEnabled(false);
    Frames(2);
    log.Take();
    a.onFrame = [&](Probe&) {
        a.onFrame = nullptr;
        // b comes after a in tick order, so this same phase still reaches it and gives FirstTick
        // just before Frame. A component made in mid-phase, by contrast, waits for the next phase.
        b.SetEnabled(true);
    };
    Frames(1);
    EXPECT_EQ(log.Take(),
              (Calls{"a.FixedStep", "a.Frame", "b.Enable", "b.FirstTick", "b.Frame", "a.LateFrame", "b.LateFrame"}));
}

TEST_F(LifecycleTest, HookThatDeactivatesItsObjectDuringActivationStopsTheRest) {
    engine::Object& object = Make("Object");
    object.SetActive(false);
    Probe& a = AddProbe(object, "a");
    AddProbe(object, "b");
    // Runs inside the SetActive(true) below, between a's Enable and b's Create. The nested
    // deactivation disables a, and the outer activation has to notice that and stop before b.
    a.onEnable = [&](Probe&) { object.SetActive(false); };
    object.SetActive(true);
    // b saw the object active for no moment: not even created.
    EXPECT_EQ(log.Take(), (Calls{"a.Create", "a.Enable", "a.Disable"}));
    a.onEnable = nullptr;
    // a was created the first time, so only b gets a Create now.
    object.SetActive(true);
    EXPECT_EQ(log.Take(), (Calls{"a.Enable", "b.Create", "b.Enable"}));
}

TEST_F(LifecycleTest, FindersSkipWhatIsMarkedForDestruction) {
    engine::Object& a = Make("Twin");
    engine::Object& b = Make("Twin");
    AddProbe(b, "b");
    // b is inactive and second of the two names, so a hit on it below shows both that inactive
    // objects are found and that a was passed over.
    b.SetActive(false);
    EXPECT_EQ(engine.FindObject("Twin"), &a);
    EXPECT_EQ(engine.FindComponent<Probe>(), b.GetComponent<Probe>());  // inactive ones included
    engine.Destroy(a);
    EXPECT_EQ(engine.FindObject("Twin"), &b);
    EXPECT_EQ(engine.FindObject("Nobody"), nullptr);
    // The marked object still counts until the frame's end, though the finders already leave it
    // out.
    EXPECT_EQ(engine.ObjectCount(), 2u);
    Frames(1);
    EXPECT_EQ(engine.ObjectCount(), 1u);
}

TEST_F(LifecycleTest, FindChildFollowsAPathOfNames) {
    engine::Object& root = Make("Root");
    engine::Object& body = Make("Body", &root);
    engine::Object& wheel = Make("Wheel", &body);
    EXPECT_EQ(root.FindChild("Body"), &body);
    EXPECT_EQ(root.FindChild("Body/Wheel"), &wheel);
    // Names are matched against direct children, so a grandchild needs its full path.
    EXPECT_EQ(root.FindChild("Wheel"), nullptr);
    // A trailing slash leaves an empty last name, and the path as a whole then finds nothing.
    EXPECT_EQ(root.FindChild("Body/"), nullptr);
    EXPECT_EQ(root.FindChild(""), nullptr);
}

}  // namespace
}  // namespace core_test
