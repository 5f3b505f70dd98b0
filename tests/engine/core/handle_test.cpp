// Generational handles: empty once the target is destroyed, never revived by a reused slot.
#include "core_probe.h"

#include "engine/core/Handle.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace core_test {
namespace {

// Follows handles through the life of their targets: they resolve while the target lives, even
// when it is marked for destruction, and read empty once destruction takes effect. That holds when
// the slot is reused, when the engine itself is gone and when two engines run side by side. Base
// and Derived exist to check which conversions between handle types compile.
class Base : public engine::Component {};
class Derived final : public Base {};

using HandleTest = EngineTest;

TEST_F(HandleTest, ObjectAndComponentHandlesEmptyWhenDestructionTakesEffect) {
    engine::Object& object = Make("A");
    Derived& component = object.AddComponent<Derived>();
    const engine::Handle<engine::Object> toObject = &object;
    const engine::Handle<Derived> toComponent = &component;
    const engine::Handle<Base> asBase = toComponent;                // upcast
    const engine::Handle<engine::Component> asComponent = toComponent;
    EXPECT_EQ(toObject.Get(), &object);
    EXPECT_EQ(asBase.Get(), &component);
    EXPECT_EQ(asComponent.Get(), &component);
    // A handle converted from Derived equals one made directly as Base: identity lies in the
    // target, not in the handle's type.
    EXPECT_TRUE(asBase == engine::Handle<Base>(&component));

    // Destroying the component leaves its object's handle alone.
    engine.Destroy(component);
    EXPECT_EQ(toComponent.Get(), &component);  // marked: it lasts to the frame's end
    Frames(1);
    EXPECT_TRUE(toComponent.IsEmpty());
    EXPECT_TRUE(asBase.IsEmpty());
    EXPECT_TRUE(asComponent == nullptr);
    EXPECT_EQ(toObject.Get(), &object);

    // Called between frames, and the handle is empty as soon as it returns, with no frame needed.
    engine.DestroyImmediate(object);
    EXPECT_FALSE(toObject);
}

TEST_F(HandleTest, AHandleMadeFromADestroyedButUnfreedObjectIsEmpty) {
    engine::Object& object = Make("A");
    Probe& probe = AddProbe(object, "a");
    bool empty = false;
    // OnDestroy runs before the handles empty; by the end of the frame, sweep still waits.
    AddProbe(Make("B"), "b").onFrame = [&](Probe&) {
        engine.DestroyImmediate(object);
        empty = engine::Handle<engine::Object>(&object).IsEmpty() && engine::Handle<Probe>(&probe).IsEmpty();
    };
    Frames(1);
    EXPECT_TRUE(empty);
}

TEST_F(HandleTest, AReusedSlotDoesNotReviveOldHandles) {
    std::vector<engine::Handle<engine::Object>> stale;
    for (int round = 0; round < 50; ++round) {
        engine::Object& object = Make("Churn");
        stale.emplace_back(&object);
        engine.Destroy(object);
        // The frame's end completes the destruction and frees the slot, so the next round can take
        // it again.
        Frames(1);
    }
    // The freed slots now hold newer objects; none of the old handles reach them.
    std::vector<engine::Handle<engine::Object>> fresh;
    for (int i = 0; i < 50; ++i) fresh.emplace_back(&Make("Fresh"));
    for (const auto& handle : stale) EXPECT_TRUE(handle.IsEmpty());
    for (const auto& handle : fresh) EXPECT_TRUE(handle);
    // The last stale handle and the first fresh one may share a slot, yet they must not compare
    // equal.
    EXPECT_FALSE(stale.back() == fresh.front());
}

TEST(HandleLifetime, HandlesOutliveTheirEngineAndReadEmpty) {
    engine::Handle<engine::Object> object;
    engine::Handle<engine::Component> component;
    {
        engine::Engine local;
        engine::Object& o = local.CreateObject("Kept");
        object = &o;
        component = &o.AddComponent<Base>();
        // Shows that both handles were filled, so that reading empty after the block means
        // something.
        ASSERT_TRUE(object && component);
    }
    EXPECT_TRUE(object.IsEmpty());
    EXPECT_TRUE(component.IsEmpty());
    // Standalone tracked things (listener owners) work without any engine.
    auto owner = std::make_unique<engine::Tracked>();
    const engine::Handle<engine::Tracked> toOwner = owner.get();
    EXPECT_EQ(toOwner.Get(), owner.get());
    owner.reset();
    EXPECT_TRUE(toOwner.IsEmpty());
}

TEST(TwoEngines, RunSideBySideEachWithItsOwnObjectsTicksAndHandles) {
    // Declared before the engines, as their teardown still records hooks in it.
    CallLog log;
    engine::VirtualClock clock;
    engine::Engine first{engine::EngineConfig{.assetRoot = {}, .clock = &clock}};
    engine::Engine second{engine::EngineConfig{.assetRoot = {}, .clock = &clock}};
    engine::Object& a = first.CreateObject("A");
    engine::Object& b = second.CreateObject("B");
    a.AddComponent<Probe>(log, "a");
    b.AddComponent<Probe>(log, "b");
    const engine::Handle<engine::Object> toA = &a, toB = &b;
    first.RunFrame(kFrame);
    second.RunFrame(kFrame);
    log.Take();
    // Queued in the first engine only. The second engine's frame must neither carry it out nor
    // tick a; a gets its last ticks and its Disable and Destroy when its own engine runs.
    first.Destroy(a);
    second.RunFrame(kFrame);
    EXPECT_EQ(log.Take(), (Calls{"b.FixedStep", "b.Frame", "b.LateFrame"}));
    first.RunFrame(kFrame);
    EXPECT_EQ(log.Take(), (Calls{"a.FixedStep", "a.Frame", "a.LateFrame", "a.Disable", "a.Destroy"}));
    EXPECT_TRUE(toA.IsEmpty());
    EXPECT_EQ(toB.Get(), &b);
    EXPECT_EQ(first.ObjectCount(), 0u);
    EXPECT_EQ(second.ObjectCount(), 1u);
}

// Checked at compile time: a handle is 8 bytes that can be copied bytewise, so copies need no
// bookkeeping. is_constructible also covers explicit construction, so a Base handle can't be
// turned into a Derived one even on request.
TEST(HandleLayout, CopyingIsPlainData) {
    static_assert(std::is_trivially_copyable_v<engine::Handle<engine::Object>>);
    static_assert(sizeof(engine::Handle<engine::Object>) == 8);
    static_assert(!std::is_constructible_v<engine::Handle<Derived>, engine::Handle<Base>>, "no implicit downcast");
}

}  // namespace
}  // namespace core_test
