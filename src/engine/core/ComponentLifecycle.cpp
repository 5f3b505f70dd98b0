/*
 * Carries components through their hooks and takes destroyed ones apart in stages. Attach and
 * Refresh compare what a component has been told so far with what its object's state asks for, and
 * deliver the missing hook. SetEnabledCalled keeps the per-phase tick lists in step with that, and
 * RunFirstTicks and RunTick walk those lists. Destruction goes from a mark, through the disable
 * and destroy hooks and Invalidate, to Sweep, which frees the memory. Flags change before the hook
 * they stand for is called, so a hook that re-enters this code finds that step already taken.
 */
#include "engine/core/ComponentLifecycle.h"

#include "engine/core/EngineImpl.h"
#include "engine/core/ImmediateGui.h"

#include <algorithm>

namespace engine {
namespace {
// Hooks that keep destroying and marking again would never let a frame end.
constexpr int kMaxDestroyPasses = 16;

using Tick = ComponentLifecycle::Tick;
// Ties the enum order to the tick_hooks masks: FixedStep is index 0 and gives 1, Frame gives 2,
// LateFrame 4, ImmediateGui 8. Reordering either side alone would send components to the wrong
// lists.
constexpr std::uint8_t Bit(Tick tick) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(tick)); }
constexpr std::size_t kTickCount = 4;
// A component's place in the tick lists: its object's creation order, then its own attachment.
constexpr int kComponentOrderBits = 24;

// Visits a parent before its children. The child count is read again on each step because a
// visitor may run hooks that add children.
template <class Visit>
void ForSubtree(Object& object, const Visit& visit) {
    visit(object);
    for (std::size_t i = 0; i < object.Children().size(); ++i) ForSubtree(*object.Children()[i], visit);
}
}  // namespace

ComponentLifecycle::LoopGuard::LoopGuard(Engine& engine) : _engine(engine) { ++_engine._impl->loopDepth; }

// Guards nest, since hooks open their own through Attach, Refresh or the destroy calls. Only the
// one that brings the depth back to zero sweeps, so outer walks keep their objects.
ComponentLifecycle::LoopGuard::~LoopGuard() {
    if (--_engine._impl->loopDepth == 0) Sweep(_engine);
}

void ComponentLifecycle::Attach(Object& object, ComponentPtr component, std::uint8_t hooks) {
    LoopGuard guard(*object._engine);  // OnCreate/OnEnable may destroy the object
    Component& added = *component;
    added._object = &object;
    // Stamps the current phase, so that RunTick and RunFirstTicks pass over the component until
    // the serial has moved on.
    added._attachedInPhase = object._engine->_impl->phaseSerial;
    added._hooks = hooks;
    // For an object with order 3 whose second component this is, the key is (3 << 24) | 1 =
    // 50331649, after all keys of object 2 and before those of object 4. The keys stay distinct
    // while an object has had fewer than 2^24 attachments.
    added._tickOrder = (object._tickOrder << kComponentOrderBits) | object._componentsAttached++;
    object._components.push_back(std::move(component));
    // Comes last because SetEnabledCalled reads the hook mask and tick order set above. On an
    // inactive object no hook runs yet; a later Refresh delivers OnCreate.
    Refresh(added);
}

void ComponentLifecycle::Refresh(Object& object) {
    if (object._destroyed) return;
    // A hook may destroy what is being walked; the memory stays until the walk is over.
    LoopGuard guard(*object._engine);
    for (std::size_t i = 0; i < object._components.size(); ++i) {
        Refresh(*object._components[i]);
        if (object._destroyed) return;
    }
    for (std::size_t i = 0; i < object._children.size(); ++i) Refresh(*object._children[i]);
}

// Delivers at most OnCreate followed by one of OnEnable or OnDisable. When the flags already match
// the wanted state it calls no hook, so repeated and nested calls do no harm.
void ComponentLifecycle::Refresh(Component& c) {
    Object& object = *c._object;
    const auto blocked = [&] { return c._dying || c._destroyed || object._destroyed; };
    if (blocked()) return;
    LoopGuard guard(*object._engine);
    Engine::Impl& impl = *object._engine->_impl;

    if (!c._created && object.ActiveInHierarchy()) {
        c._created = true;
        c.OnCreate();
        if (blocked()) return;
    }
    // Re-read after every hook: a hook may have changed what is active.
    const bool wanted = c._created && c._enabled && object.ActiveInHierarchy();
    if (wanted && !c._enabledCalled) {
        SetEnabledCalled(c, true);
        // Wakes RunFirstTicks, which otherwise returns without walking the frame list.
        if (!c._firstTickDone) impl.firstTicksPending = true;
        c.OnEnable();
    } else if (!wanted && c._enabledCalled) {
        SetEnabledCalled(c, false);
        c.OnDisable();
    }
    // Routines belong to the active object: they end when it goes inactive, not on a disable.
    if (!blocked() && !object.ActiveInHierarchy()) impl.routines.StopOwnedBy(c);
}

// Sets flags only. The hooks run when DestroyMarked gets here, and until then the marked objects
// go on ticking.
void ComponentLifecycle::MarkForDestruction(Object& root) {
    if (root._destroyed) return;
    ForSubtree(root, [](Object& o) { o._destroyPending = true; });
    root._engine->_impl->destroyPending = true;
}

void ComponentLifecycle::DestroyTree(Object& root) {
    if (root._destroyed) return;
    Engine& engine = *root._engine;
    LoopGuard guard(engine);
    // The whole subtree is flagged before the first hook runs. From here on Refresh refuses these
    // components, so a hook cannot enable a sibling or child that is about to go.
    ForSubtree(root, [](Object& o) {
        o._destroyPending = true;
        o._destroyed = true;
        for (auto& c : o._components) {
            c->_destroyPending = true;
            c->_dying = true;
        }
    });
    // A separate pass, so every OnDisable in the subtree comes before the first OnDestroy.
    ForSubtree(root, [](Object& o) {
        for (std::size_t i = 0; i < o._components.size(); ++i) {
            Component& c = *o._components[i];
            if (!c._enabledCalled) continue;
            SetEnabledCalled(c, false);
            c.OnDisable();
        }
    });
    ForSubtree(root, [](Object& o) {
        for (std::size_t i = 0; i < o._components.size(); ++i) {
            Component& c = *o._components[i];
            // A component whose object was never active had no OnCreate and so gets no OnDestroy.
            if (!c._created || c._destroyHookCalled) continue;
            c._destroyHookCalled = true;
            c.OnDestroy();
        }
    });
    // Only the root is unlinked, and only after the hooks above, which can still reach the parent.
    // Objects below it keep their links.
    if (Object* parent = root._parent) {
        std::erase(parent->_children, &root);
        root._parent = nullptr;
        root._transform.MarkStale();
    }
    // Whatever the hooks attached meanwhile goes too, with its hooks delivered.
    ForSubtree(root, [](Object& o) {
        o._destroyPending = true;
        o._destroyed = true;
        // For components handled above, the flags keep Finish from repeating hooks; it still stops
        // their routines and empties their handles.
        for (std::size_t i = 0; i < o._components.size(); ++i) Finish(*o._components[i]);
        o.Invalidate();
    });
    engine._impl->sweepPending = true;
}

// Acts at once rather than at the end of the frame. The _dying test also stops a component's own
// OnDisable or OnDestroy from starting its destruction again.
void ComponentLifecycle::DestroyComponent(Component& component) {
    if (component._dying || component._destroyed) return;
    LoopGuard guard(component.GetEngine());
    Finish(component);
}

void ComponentLifecycle::Finish(Component& c) {
    if (c._destroyed) return;
    c._destroyPending = true;
    c._dying = true;
    if (c._enabledCalled) {
        SetEnabledCalled(c, false);
        c.OnDisable();
    }
    if (c._created && !c._destroyHookCalled) {
        c._destroyHookCalled = true;
        c.OnDestroy();
    }
    Engine::Impl& impl = *c._object->_engine->_impl;
    // Follows the hooks, so a routine started in OnDisable or OnDestroy ends as well.
    impl.routines.StopOwnedBy(c);
    c._destroyed = true;
    c.Invalidate();
    impl.sweepPending = true;
}

void ComponentLifecycle::DestroyMarked(Engine& engine) {
    Engine::Impl& impl = *engine._impl;
    LoopGuard guard(engine);
    // A hook that marks an object further on is served in the same pass; one that marks an object
    // already passed raises destroyPending and causes another. If marks remain after 16 passes,
    // the flag stays set and the next call takes them up.
    for (int pass = 0; impl.destroyPending && pass < kMaxDestroyPasses; ++pass) {
        impl.destroyPending = false;
        for (std::size_t i = 0; i < impl.objects.size(); ++i) {
            Object& o = *impl.objects[i];
            if (o._destroyed) continue;
            if (o._destroyPending) {
                // The topmost marked object takes its subtree with it.
                if (!o._parent || !o._parent->_destroyPending) DestroyTree(o);
                continue;
            }
            for (std::size_t k = 0; k < o._components.size() && !o._destroyed; ++k) {
                Component& c = *o._components[k];
                if (c._destroyPending) DestroyComponent(c);
            }
        }
    }
}

// A component that overrides only OnLateFrame (mask 4) and still awaits its first tick enters
// lists 0, 1 and 2. On disable, removal is tried on all four lists, since the mask alone doesn't
// tell where it is.
void ComponentLifecycle::SetEnabledCalled(Component& c, bool enabled) {
    c._enabledCalled = enabled;
    auto& ticks = c._object->_engine->_impl->ticks;
    for (std::size_t i = 0; i < kTickCount; ++i) {
        const Tick tick = static_cast<Tick>(i);
        // Until its first tick a component waits in the lists whose walks deliver it.
        const bool firstTickDue = !c._firstTickDone && (tick == Tick::FixedStep || tick == Tick::Frame);
        if (enabled && ((c._hooks & Bit(tick)) || firstTickDue))
            ticks[i].Add(c, c._tickOrder);
        else if (!enabled)
            ticks[i].Remove(c._tickOrder);
    }
}

void ComponentLifecycle::FirstTick(Component& c) {
    c._firstTickDone = true;
    auto& ticks = c._object->_engine->_impl->ticks;
    // With the first tick delivered, a component stays only in lists whose hook it overrides: one
    // with mask 4 leaves FixedStep and Frame here.
    for (const Tick tick : {Tick::FixedStep, Tick::Frame})
        if (!(c._hooks & Bit(tick))) ticks[static_cast<std::size_t>(tick)].Remove(c._tickOrder);
    c.OnFirstTick();
}

void ComponentLifecycle::RunFirstTicks(Engine& engine) {
    Engine::Impl& impl = *engine._impl;
    if (!impl.firstTicksPending) return;
    // Cleared before the walk, so that a component enabled by a hook during it can raise the flag
    // again.
    impl.firstTicksPending = false;
    LoopGuard guard(engine);
    const std::uint64_t serial = impl.phaseSerial;
    // Everything still owed its first tick is in the frame list.
    TickList::Walk walk(impl.ticks[static_cast<std::size_t>(Tick::Frame)]);
    while (Component* next = walk.Next()) {
        Component& c = *next;
        if (!c._enabledCalled || c._firstTickDone || c._dying || c._object->_destroyed) continue;
        if (c._attachedInPhase == serial) {
            // Added in this very phase, so its first tick is still owed; the flag makes a later
            // call look again.
            impl.firstTicksPending = true;
            continue;
        }
        FirstTick(c);
    }
}

void ComponentLifecycle::RunTick(Engine& engine, Tick tick) {
    Engine::Impl& impl = *engine._impl;
    LoopGuard guard(engine);
    // Components added during the phase (to new objects or old) carry this phase's serial and
    // wait for the next one.
    const std::uint64_t serial = impl.phaseSerial;
    TickList::Walk walk(impl.ticks[static_cast<std::size_t>(tick)]);
    while (Component* next = walk.Next()) {
        Component& c = *next;
        const Object& o = *c._object;
        // Asked again after FirstTick, because OnFirstTick may disable or destroy its own
        // component.
        const auto ticking = [&] { return c._enabledCalled && !c._dying && !o._destroyed; };
        if (!ticking() || c._attachedInPhase == serial) continue;
        switch (tick) {
            case Tick::FixedStep:
            case Tick::Frame:
                // Enabled mid-phase after the first-tick pass: its first tick still comes first.
                if (!c._firstTickDone) {
                    FirstTick(c);
                    if (!ticking()) continue;
                }
                if (!(c._hooks & Bit(tick))) continue;  // here only for its first tick
                if (tick == Tick::FixedStep)
                    c.OnFixedStep();
                else
                    c.OnFrame();
                break;
            case Tick::LateFrame:
                // The late list never delivers a first tick; a component still owed one is skipped
                // until a frame or fixed step has given it.
                if (c._firstTickDone) c.OnLateFrame();
                break;
            case Tick::ImmediateGui:
                if (engine._immediateGui) c.OnImmediateGui(*engine._immediateGui);
                break;
        }
    }
}

void ComponentLifecycle::DeliverFocus(Engine& engine, bool hasFocus) {
    Engine::Impl& impl = *engine._impl;
    {
        LoopGuard guard(engine);
        // Fixed in advance, so objects created by a handler aren't told. The guard keeps the list
        // from shrinking below this count.
        const std::size_t count = impl.objects.size();
        for (std::size_t i = 0; i < count; ++i) {
            Object& o = *impl.objects[i];
            for (std::size_t k = 0; k < o._components.size() && !o._destroyed; ++k) {
                Component& c = *o._components[k];
                if (c._enabledCalled && !c._dying) c.OnFocusChanged(hasFocus);
            }
        }
    }
    // Listeners removed while being told are nulled here and dropped afterwards.
    impl.notifyingListeners = true;
    // The size is read each time round, so a listener appended during the loop is told too.
    for (std::size_t i = 0; i < impl.focusListeners.size(); ++i)
        if (FocusListener* listener = impl.focusListeners[i]) listener->OnFocusChanged(hasFocus);
    impl.notifyingListeners = false;
    std::erase(impl.focusListeners, nullptr);
}

// Walks as DeliverFocus does, but reaches components only.
void ComponentLifecycle::DeliverPause(Engine& engine, bool paused) {
    Engine::Impl& impl = *engine._impl;
    LoopGuard guard(engine);
    const std::size_t count = impl.objects.size();
    for (std::size_t i = 0; i < count; ++i) {
        Object& o = *impl.objects[i];
        for (std::size_t k = 0; k < o._components.size() && !o._destroyed; ++k) {
            Component& c = *o._components[k];
            if (c._enabledCalled && !c._dying) c.OnPauseChanged(paused);
        }
    }
}

void ComponentLifecycle::Sweep(Engine& engine) {
    Engine::Impl& impl = *engine._impl;
    // A destructor may open and close a guard and so arrive here again. The sweeping flag turns
    // that call away, and the sweepPending it left makes the outer loop go round once more.
    if (impl.loopDepth > 0 || impl.sweeping || !impl.sweepPending) return;
    impl.sweeping = true;
    while (impl.sweepPending) {
        impl.sweepPending = false;
        // Dead entries are first moved out and the lists closed up, so no destructor runs while
        // these vectors are being walked.
        for (Object*& object : impl.objects) {
            if (object->_destroyed) {
                impl.deadObjects.push_back(object);
                object = nullptr;
                continue;
            }
            auto& components = object->_components;
            for (auto& c : components)
                if (c->_destroyed) impl.deadComponents.push_back(std::move(c));
            // Moving a ComponentPtr out leaves it null, which is what this erases.
            std::erase(components, nullptr);
        }
        std::erase(impl.objects, nullptr);
        // Destructors are outside code: they may create or destroy more, which the loop sweeps.
        while (!impl.deadComponents.empty()) {
            // Taken off the list before it is destroyed, so the list never holds an entry whose
            // destructor is running.
            ComponentPtr dead = std::move(impl.deadComponents.back());
            impl.deadComponents.pop_back();
            dead.reset();
        }
        while (!impl.deadObjects.empty()) {
            Object* dead = impl.deadObjects.back();
            impl.deadObjects.pop_back();
            impl.Free(dead);
        }
    }
    impl.sweeping = false;
}

}  // namespace engine
