#include "engine/core/ComponentLifecycle.h"

#include "engine/core/EngineImpl.h"
#include "engine/core/ImmediateGui.h"

#include <algorithm>

namespace engine {
namespace {
// Hooks that keep destroying and marking again would never let a frame end.
constexpr int kMaxDestroyPasses = 16;

template <class Visit>
void ForSubtree(Object& object, const Visit& visit) {
    visit(object);
    for (std::size_t i = 0; i < object.Children().size(); ++i) ForSubtree(*object.Children()[i], visit);
}
}  // namespace

ComponentLifecycle::LoopGuard::LoopGuard(Engine& engine) : engine_(engine) { ++engine_.impl_->loopDepth; }

ComponentLifecycle::LoopGuard::~LoopGuard() {
    if (--engine_.impl_->loopDepth == 0) Sweep(engine_);
}

void ComponentLifecycle::Attach(Object& object, std::unique_ptr<Component> component) {
    LoopGuard guard(*object.engine_);  // OnCreate/OnEnable may destroy the object
    Component& added = *component;
    added.object_ = &object;
    added.attachedInPhase_ = object.engine_->impl_->phaseSerial;
    object.components_.push_back(std::move(component));
    Refresh(added);
}

void ComponentLifecycle::Refresh(Object& object) {
    if (object.destroyed_) return;
    // A hook may destroy what is being walked; the memory stays until the walk is over.
    LoopGuard guard(*object.engine_);
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Refresh(*object.components_[i]);
        if (object.destroyed_) return;
    }
    for (std::size_t i = 0; i < object.children_.size(); ++i) Refresh(*object.children_[i]);
}

void ComponentLifecycle::Refresh(Component& c) {
    Object& object = *c.object_;
    const auto blocked = [&] { return c.dying_ || c.destroyed_ || object.destroyed_; };
    if (blocked()) return;
    LoopGuard guard(*object.engine_);
    Engine::Impl& impl = *object.engine_->impl_;

    if (!c.created_ && object.ActiveInHierarchy()) {
        c.created_ = true;
        c.OnCreate();
        if (blocked()) return;
    }
    // Re-read after every hook: a hook may have changed what is active.
    const bool wanted = c.created_ && c.enabled_ && object.ActiveInHierarchy();
    if (wanted && !c.enabledCalled_) {
        c.enabledCalled_ = true;
        if (!c.firstTickDone_) impl.firstTicksPending = true;
        c.OnEnable();
    } else if (!wanted && c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.OnDisable();
    }
    // Routines belong to the active object: they end when it goes inactive, not on a disable.
    if (!blocked() && !object.ActiveInHierarchy()) impl.routines.StopOwnedBy(c);
}

void ComponentLifecycle::MarkForDestruction(Object& root) {
    if (root.destroyed_) return;
    ForSubtree(root, [](Object& o) { o.destroyPending_ = true; });
    root.engine_->impl_->destroyPending = true;
}

void ComponentLifecycle::DestroyTree(Object& root) {
    if (root.destroyed_) return;
    Engine& engine = *root.engine_;
    LoopGuard guard(engine);
    ForSubtree(root, [](Object& o) {
        o.destroyPending_ = true;
        o.destroyed_ = true;
        for (auto& c : o.components_) {
            c->destroyPending_ = true;
            c->dying_ = true;
        }
    });
    ForSubtree(root, [](Object& o) {
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            if (!c.enabledCalled_) continue;
            c.enabledCalled_ = false;
            c.OnDisable();
        }
    });
    ForSubtree(root, [](Object& o) {
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            if (!c.created_ || c.destroyHookCalled_) continue;
            c.destroyHookCalled_ = true;
            c.OnDestroy();
        }
    });
    if (Object* parent = root.parent_) {
        std::erase(parent->children_, &root);
        root.parent_ = nullptr;
    }
    // Whatever the hooks attached meanwhile goes too, with its hooks delivered.
    ForSubtree(root, [](Object& o) {
        o.destroyPending_ = true;
        o.destroyed_ = true;
        for (std::size_t i = 0; i < o.components_.size(); ++i) Finish(*o.components_[i]);
        o.Invalidate();
    });
    engine.impl_->sweepPending = true;
}

void ComponentLifecycle::DestroyComponent(Component& component) {
    if (component.dying_ || component.destroyed_) return;
    LoopGuard guard(component.GetEngine());
    Finish(component);
}

void ComponentLifecycle::Finish(Component& c) {
    if (c.destroyed_) return;
    c.destroyPending_ = true;
    c.dying_ = true;
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.OnDisable();
    }
    if (c.created_ && !c.destroyHookCalled_) {
        c.destroyHookCalled_ = true;
        c.OnDestroy();
    }
    Engine::Impl& impl = *c.object_->engine_->impl_;
    impl.routines.StopOwnedBy(c);
    c.destroyed_ = true;
    c.Invalidate();
    impl.sweepPending = true;
}

void ComponentLifecycle::DestroyMarked(Engine& engine) {
    Engine::Impl& impl = *engine.impl_;
    LoopGuard guard(engine);
    for (int pass = 0; impl.destroyPending && pass < kMaxDestroyPasses; ++pass) {
        impl.destroyPending = false;
        for (std::size_t i = 0; i < impl.objects.size(); ++i) {
            Object& o = *impl.objects[i];
            if (o.destroyed_) continue;
            if (o.destroyPending_) {
                // The topmost marked object takes its subtree with it.
                if (!o.parent_ || !o.parent_->destroyPending_) DestroyTree(o);
                continue;
            }
            for (std::size_t k = 0; k < o.components_.size() && !o.destroyed_; ++k) {
                Component& c = *o.components_[k];
                if (c.destroyPending_) DestroyComponent(c);
            }
        }
    }
}

void ComponentLifecycle::RunFirstTicks(Engine& engine) {
    Engine::Impl& impl = *engine.impl_;
    if (!impl.firstTicksPending) return;
    impl.firstTicksPending = false;
    LoopGuard guard(engine);
    const std::uint64_t serial = impl.phaseSerial;
    const std::size_t count = impl.objects.size();
    for (std::size_t i = 0; i < count; ++i) {
        Object& o = *impl.objects[i];
        for (std::size_t k = 0; k < o.components_.size() && !o.destroyed_; ++k) {
            Component& c = *o.components_[k];
            if (!c.enabledCalled_ || c.firstTickDone_ || c.dying_) continue;
            if (c.attachedInPhase_ == serial) {
                impl.firstTicksPending = true;
                continue;
            }
            c.firstTickDone_ = true;
            c.OnFirstTick();
        }
    }
}

void ComponentLifecycle::RunTick(Engine& engine, Tick tick) {
    Engine::Impl& impl = *engine.impl_;
    LoopGuard guard(engine);
    const std::uint64_t serial = impl.phaseSerial;
    // Objects created during the phase are past `count`; components added to older objects
    // carry this phase's serial. Neither is ticked until the next phase.
    const std::size_t count = impl.objects.size();
    for (std::size_t i = 0; i < count; ++i) {
        Object& o = *impl.objects[i];
        for (std::size_t k = 0; k < o.components_.size() && !o.destroyed_; ++k) {
            Component& c = *o.components_[k];
            const auto ticking = [&] { return c.enabledCalled_ && !c.dying_ && !o.destroyed_; };
            if (!ticking() || c.attachedInPhase_ == serial) continue;
            switch (tick) {
                case Tick::FixedStep:
                case Tick::Frame:
                    // Enabled mid-phase after the first-tick pass: its first tick still comes first.
                    if (!c.firstTickDone_) {
                        c.firstTickDone_ = true;
                        c.OnFirstTick();
                        if (!ticking()) continue;
                    }
                    if (tick == Tick::FixedStep)
                        c.OnFixedStep();
                    else
                        c.OnFrame();
                    break;
                case Tick::LateFrame:
                    if (c.firstTickDone_) c.OnLateFrame();
                    break;
                case Tick::ImmediateGui:
                    if (engine.immediateGui_) c.OnImmediateGui(*engine.immediateGui_);
                    break;
            }
        }
    }
}

void ComponentLifecycle::DeliverFocus(Engine& engine, bool hasFocus) {
    Engine::Impl& impl = *engine.impl_;
    {
        LoopGuard guard(engine);
        const std::size_t count = impl.objects.size();
        for (std::size_t i = 0; i < count; ++i) {
            Object& o = *impl.objects[i];
            for (std::size_t k = 0; k < o.components_.size() && !o.destroyed_; ++k) {
                Component& c = *o.components_[k];
                if (c.enabledCalled_ && !c.dying_) c.OnFocusChanged(hasFocus);
            }
        }
    }
    // Listeners removed while being told are nulled here and dropped afterwards.
    impl.notifyingListeners = true;
    for (std::size_t i = 0; i < impl.focusListeners.size(); ++i)
        if (FocusListener* listener = impl.focusListeners[i]) listener->OnFocusChanged(hasFocus);
    impl.notifyingListeners = false;
    std::erase(impl.focusListeners, nullptr);
}

void ComponentLifecycle::DeliverPause(Engine& engine, bool paused) {
    Engine::Impl& impl = *engine.impl_;
    LoopGuard guard(engine);
    const std::size_t count = impl.objects.size();
    for (std::size_t i = 0; i < count; ++i) {
        Object& o = *impl.objects[i];
        for (std::size_t k = 0; k < o.components_.size() && !o.destroyed_; ++k) {
            Component& c = *o.components_[k];
            if (c.enabledCalled_ && !c.dying_) c.OnPauseChanged(paused);
        }
    }
}

void ComponentLifecycle::Sweep(Engine& engine) {
    Engine::Impl& impl = *engine.impl_;
    if (impl.loopDepth > 0 || impl.sweeping || !impl.sweepPending) return;
    impl.sweeping = true;
    while (impl.sweepPending) {
        impl.sweepPending = false;
        for (auto& object : impl.objects) {
            if (object->destroyed_) {
                impl.deadObjects.push_back(std::move(object));
                continue;
            }
            auto& components = object->components_;
            for (auto& c : components)
                if (c->destroyed_) impl.deadComponents.push_back(std::move(c));
            std::erase(components, nullptr);
        }
        std::erase(impl.objects, nullptr);
        // Destructors are outside code: they may create or destroy more, which the loop sweeps.
        while (!impl.deadComponents.empty()) {
            std::unique_ptr<Component> dead = std::move(impl.deadComponents.back());
            impl.deadComponents.pop_back();
            dead.reset();
        }
        while (!impl.deadObjects.empty()) {
            std::unique_ptr<Object> dead = std::move(impl.deadObjects.back());
            impl.deadObjects.pop_back();
            dead.reset();
        }
    }
    impl.sweeping = false;
}

}  // namespace engine
