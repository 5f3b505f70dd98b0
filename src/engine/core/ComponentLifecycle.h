#pragma once
// Engine-internal: delivers the component hooks in their documented order and carries out
// destruction. Every state change goes through Refresh, which is idempotent, so hooks
// that activate, deactivate, add or destroy things from inside other hooks stay consistent.
#include "engine/core/Component.h"
#include "engine/core/Engine.h"

#include <memory>

namespace engine {

class ComponentLifecycle {
public:
    // Holds off freeing destroyed objects while a loop walks the engine's objects; the last
    // guard out sweeps them.
    class LoopGuard {
    public:
        explicit LoopGuard(Engine& engine);
        ~LoopGuard();
        LoopGuard(const LoopGuard&) = delete;
        LoopGuard& operator=(const LoopGuard&) = delete;

    private:
        Engine& _engine;
    };

    // Also the index of the phase's tick list; bit 1 << tick in the hook masks.
    enum class Tick { FixedStep, Frame, LateFrame, ImmediateGui };

    static void Attach(Object& object, ComponentPtr component, std::uint8_t hooks);
    // Brings the subtree's / component's hooks in line with its active and enabled state.
    static void Refresh(Object& object);
    static void Refresh(Component& component);

    static void MarkForDestruction(Object& root);
    // OnDisable, then OnDestroy over the subtree, then the handles read empty.
    static void DestroyTree(Object& root);
    static void DestroyComponent(Component& component);
    // Phase 7: everything marked, including what the hooks mark meanwhile.
    static void DestroyMarked(Engine& engine);

    static void RunFirstTicks(Engine& engine);
    static void RunTick(Engine& engine, Tick tick);
    static void DeliverFocus(Engine& engine, bool hasFocus);
    static void DeliverPause(Engine& engine, bool paused);

    static void Sweep(Engine& engine);

private:
    static void Finish(Component& component);
    // The tick lists follow _enabledCalled: in while OnEnable is delivered and OnDisable not.
    static void SetEnabledCalled(Component& component, bool enabled);
    static void FirstTick(Component& component);
};

}  // namespace engine
