// Deferred and immediate destruction, and handles reading empty afterwards.
#include "core_probe.h"

#include <memory>

namespace core_test {
namespace {

// Destroys objects, components and whole engines, and compares the hooks recorded in the call log
// with the exact order expected. Destroy only marks its target and the work is done at the end of
// the frame, while DestroyImmediate runs the hooks and empties the handles before it returns. Most
// tests run a frame or two first and empty the log, so that only the hooks of the destruction and
// its frame remain.
class DestroyTest : public EngineTest {};

TEST_F(DestroyTest, DestroyMarksTheSubtreeAtOnceAndTakesEffectAtTheFrameEnd) {
    engine::Object& parent = Make("Parent");
    engine::Object& child = Make("Child", &parent);
    engine::Object& other = Make("Other");
    AddProbe(parent, "p");
    AddProbe(child, "c");
    const engine::Handle<engine::Object> parentHandle(&parent);
    const engine::Handle<engine::Object> childHandle(&child);
    const engine::Handle<Probe> childProbe(child.GetComponent<Probe>());
    Frames(1);
    log.Take();

    // Marking reaches down to the child but not to the unrelated object. No hook runs yet and the
    // handles still resolve, so code later in the same frame can go on using the subtree.
    engine.Destroy(parent);
    EXPECT_TRUE(parent.IsMarkedForDestruction());
    EXPECT_TRUE(child.IsMarkedForDestruction());
    EXPECT_FALSE(other.IsMarkedForDestruction());
    EXPECT_TRUE(parentHandle && childHandle && childProbe);
    EXPECT_EQ(log.Take(), Calls{});

    // Marked components still get a full round of ticks. The step is due because two frames make
    // 0.033 s, past the 0.02 s step, while the first frame alone fell short. At the end the whole
    // subtree is disabled before the first Destroy hook runs, parent before child in both passes.
    Frames(1);
    EXPECT_EQ(log.Take(), (Calls{"p.FixedStep", "c.FixedStep", "p.Frame", "c.Frame", "p.LateFrame", "c.LateFrame",
                                 "p.Disable", "c.Disable", "p.Destroy", "c.Destroy"}));
    EXPECT_TRUE(parentHandle.IsEmpty());
    EXPECT_TRUE(childHandle.IsEmpty());
    EXPECT_EQ(childProbe, nullptr);
    EXPECT_EQ(engine.ObjectCount(), 1u);
    EXPECT_EQ(engine.FindObject("Other"), &other);
    EXPECT_TRUE(other.Children().empty());
}

TEST_F(DestroyTest, DestroyingAComponentLeavesItsObjectAndSiblings) {
    engine::Object& object = Make("Object");
    Probe& doomed = AddProbe(object, "doomed");
    AddProbe(object, "kept");
    const engine::Handle<Probe> handle(&doomed);
    Frames(1);
    log.Take();

    engine.Destroy(doomed);
    // GetComponent returns the first match, and the marked component still counts. After the frame
    // the same call finds the sibling instead.
    EXPECT_EQ(object.GetComponent<Probe>(), &doomed);  // until the frame ends
    Frames(1);
    EXPECT_EQ(log.Take(), (Calls{"doomed.FixedStep", "kept.FixedStep", "doomed.Frame", "kept.Frame", "doomed.LateFrame",
                                 "kept.LateFrame", "doomed.Disable", "doomed.Destroy"}));
    EXPECT_TRUE(handle.IsEmpty());
    ASSERT_NE(object.GetComponent<Probe>(), nullptr);
    EXPECT_EQ(object.GetComponent<Probe>()->Name(), "kept");
    EXPECT_EQ(object.Components().size(), 1u);
}

TEST_F(DestroyTest, NeverActivatedComponentGetsNoDestroyHook) {
    engine::Object& object = Make("Object");
    // Deactivated before the probe is added, so Create never runs for it. Destroy is the
    // counterpart of Create and is left out too, as is Disable, yet the object itself is still
    // removed.
    object.SetActive(false);
    AddProbe(object, "idle");
    engine.Destroy(object);
    Frames(1);
    EXPECT_EQ(log.Take(), Calls{});
    EXPECT_EQ(engine.ObjectCount(), 0u);
}

TEST_F(DestroyTest, DestroyFromADestroyHookIsCarriedOutInTheSameFrame) {
    engine::Object& first = Make("First");
    engine::Object& second = Make("Second");
    Probe& a = AddProbe(first, "a");
    AddProbe(second, "b");
    // Runs while the engine is already carrying out the frame's destructions. A request made at
    // that point has to be picked up before the frame ends, not left for the next one.
    a.onDestroy = [&](Probe&) { engine.Destroy(second); };
    const engine::Handle<engine::Object> secondHandle(&second);
    engine.Destroy(first);
    Frames(1);
    EXPECT_TRUE(secondHandle.IsEmpty());
    EXPECT_EQ(engine.ObjectCount(), 0u);
}

TEST_F(DestroyTest, DestroyImmediateDuringATickSkipsTheVictimAndEmptiesItsHandlesAtOnce) {
    engine::Object& killer = Make("Killer");
    engine::Object& victim = Make("Victim");
    Make("VictimChild", &victim);
    Probe& k = AddProbe(killer, "k");
    AddProbe(victim, "v");
    // Two frames put the first tick behind both probes, so the log below holds regular ticks only.
    Frames(2);
    log.Take();
    const engine::Handle<engine::Object> handle(&victim);
    // The killer was created first and ticks first, so the victim is gone before its own turn: v
    // gets Disable and Destroy but no Frame. The child, which has no probe, is checked by name
    // inside the hook, where the removal must already be visible.
    k.onFrame = [&](Probe&) {
        engine.DestroyImmediate(victim);
        EXPECT_TRUE(handle.IsEmpty());
        EXPECT_EQ(engine.FindObject("VictimChild"), nullptr);
    };
    Frames(1);
    k.onFrame = nullptr;
    EXPECT_EQ(log.Take(), (Calls{"k.FixedStep", "v.FixedStep", "k.Frame", "v.Disable", "v.Destroy", "k.LateFrame"}));
    EXPECT_EQ(engine.ObjectCount(), 1u);
}

TEST_F(DestroyTest, ComponentMayDestroyItsOwnObjectImmediatelyFromItsTick) {
    engine::Object& object = Make("Self");
    Probe& self = AddProbe(object, "self");
    AddProbe(object, "after");
    Frames(2);
    log.Take();
    // The probe destroys the object that owns it while its own hook is still running, so its
    // memory has to last until that hook returns. The second component loses its Frame tick but
    // still gets Disable and Destroy.
    self.onFrame = [&](Probe&) { engine.DestroyImmediate(object); };
    Frames(1);
    EXPECT_EQ(log.Take(), (Calls{"self.FixedStep", "after.FixedStep", "self.Frame", "self.Disable", "after.Disable",
                                 "self.Destroy", "after.Destroy"}));
    EXPECT_EQ(engine.ObjectCount(), 0u);
    // One more frame, to show that nothing of the destroyed object is left for the engine to tick.
    Frames(1);
}

TEST_F(DestroyTest, HookOutsideAFrameMayDestroyItsOwnObjectImmediately) {
    engine::Object& object = Make("Self");
    // Keeps both probes dormant while they are added, so that SetActive(true) below starts their
    // hooks with no frame running.
    object.SetActive(false);
    Probe& a = AddProbe(object, "a");
    AddProbe(object, "b");
    const engine::Handle<engine::Object> handle(&object);
    a.onEnable = [&](Probe& self) {
        engine.DestroyImmediate(self.GetObject());
        EXPECT_EQ(self.Name(), "a");  // still readable until the hook returns
    };
    object.SetActive(true);
    // a destroys the object from its Enable hook, before b has been activated, so b appears in the
    // log with no hook at all.
    EXPECT_EQ(log.Take(), (Calls{"a.Create", "a.Enable", "a.Disable", "a.Destroy"}));
    EXPECT_TRUE(handle.IsEmpty());
    EXPECT_EQ(engine.ObjectCount(), 0u);
}

TEST_F(DestroyTest, DestroyHooksMayStillReachSiblingComponents) {
    engine::Object& object = Make("Object");
    Probe& a = AddProbe(object, "a");
    AddProbe(object, "b");
    std::string seen;
    // Runs in a's Destroy hook, the first of the two. Both names are collected, so b, and a
    // itself, must still be listed on the object; components can't be dropped one by one as their
    // hooks run.
    a.onDestroy = [&](Probe& self) {
        std::vector<Probe*> all;
        self.GetObject().GetComponents(all);
        for (Probe* p : all) seen += p->Name();
    };
    engine.Destroy(object);
    Frames(1);
    EXPECT_EQ(seen, "ab");
}

TEST_F(DestroyTest, DestroyingTheEngineDestroysEverythingAndClearsCurrent) {
    CallLog calls;
    // Declared outside the block so that the handles, like the call log, outlive the engine they
    // point into.
    engine::Handle<engine::Object> kept;
    engine::Handle<Probe> probe;
    {
        engine::VirtualClock virtualClock;
        engine::Engine local(engine::EngineConfig{.assetRoot = {}, .clock = &virtualClock});
        // The fixture's engine exists as well; the one created last is current.
        EXPECT_EQ(engine::Engine::Current(), &local);
        engine::Object& persistent = local.CreateObject("Persistent");
        local.DontDestroyOnLoad(persistent);
        probe = &persistent.AddComponent<Probe>(calls, "p");
        engine::Object& child = local.CreateObject("Child", &persistent);
        child.AddComponent<Probe>(calls, "c");
        kept = &persistent;
        // Gets creation and the first ticks out of the way, so that the log after the block holds
        // teardown alone.
        local.RunFrame(kFrame);
        calls.Take();
    }
    // Being kept across scene loads doesn't protect an object from the engine's own end. The order
    // matches an ordinary destruction: disable the whole subtree, then destroy it.
    EXPECT_EQ(calls.Take(), (Calls{"p.Disable", "c.Disable", "p.Destroy", "c.Destroy"}));
    EXPECT_TRUE(kept.IsEmpty());
    EXPECT_TRUE(probe.IsEmpty());
    EXPECT_EQ(kept.Get(), nullptr);
    // The fixture's engine is the older one still alive.
    EXPECT_EQ(engine::Engine::Current(), &engine);
}

// Complements the previous test: with no older engine to fall back on, Current reads null.
TEST(EngineLifetime, CurrentIsEmptyOnceTheLastEngineIsGone) {
    auto first = std::make_unique<engine::Engine>();
    EXPECT_EQ(engine::Engine::Current(), first.get());
    first.reset();
    EXPECT_EQ(engine::Engine::Current(), nullptr);
}

}  // namespace
}  // namespace core_test

namespace {

// Shutting the engine down unloads the scene before what is kept across scene loads, so scene
// components may still reach the long-lived objects (the service registry) in OnDestroy.
TEST(EngineTeardownTest, SceneGoesFirstNewestFirstThenWhatIsKeptAcrossLoads) {
    // Declared before the engine's block because teardown still writes to it.
    core_test::CallLog log;
    {
        engine::Engine engine;
        auto& older = engine.CreateObject("OlderScene");
        older.AddComponent<core_test::Probe>(log, "OlderScene");
        auto& kept = engine.CreateObject("Kept");
        kept.AddComponent<core_test::Probe>(log, "Kept");
        // Kept is created between the two scene objects, so its place at the end of the expected
        // list can't come from creation order.
        engine.DontDestroyOnLoad(kept);
        auto& newer = engine.CreateObject("NewerScene");
        newer.AddComponent<core_test::Probe>(log, "NewerScene");
        log.Take();
    }
    // Only the Destroy calls are compared, so this test says nothing about where the Disable calls
    // fall.
    std::vector<std::string> destroyed;
    for (const auto& call : log.Calls())
        if (call.ends_with(".Destroy")) destroyed.push_back(call);
    EXPECT_EQ(destroyed, (std::vector<std::string>{"NewerScene.Destroy", "OlderScene.Destroy", "Kept.Destroy"}));
}

}  // namespace
