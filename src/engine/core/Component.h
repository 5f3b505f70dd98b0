#pragma once
// Base of everything attached to a scene object. The engine calls the hooks below in
// the documented order (see the README's engine section):
//   OnCreate      once, when the object first becomes active after creation/instantiation
//   OnEnable      each time the component (or its object) becomes active and enabled
//   OnFirstTick   once, before the component's first OnFrame or OnFixedStep
//   OnFrame, OnLateFrame, OnFixedStep
//   OnCollisionEnter/Stay/Exit, OnTriggerEnter/Stay/Exit (physics, after each fixed step;
//                 an exit names no collider when the other one has left the world)
//   OnFocusChanged, OnPauseChanged (application)
//   OnImmediateGui (development overlay pass)
//   OnDisable     each time it becomes inactive or disabled
//   OnDestroy     once, when destruction takes effect at the end of the frame
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <type_traits>

namespace engine {

class Object;
class Transform;
class Engine;
class ImmediateGui;
class TemplateFieldBuffers;
class Collider;   // physics layer
struct Collision; // physics layer

// Bits of the tick hooks a component type overrides (see OverriddenHooks).
namespace tick_hooks {
inline constexpr std::uint8_t kFixedStep = 1, kFrame = 2, kLateFrame = 4, kImmediateGui = 8, kAll = 15;
}

class Component : public Tracked {
public:
    ~Component() override;

    Object& GetObject() const { return *_object; }
    Transform& GetTransform() const;
    Engine& GetEngine() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;  // first component of the owning object that is a T

    // Starts a timed routine owned by this component; it runs at once up to its first
    // suspension. Deactivating or destroying the object, or StopRoutine, ends it.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

protected:
    Component() = default;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnFirstTick() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnFixedStep() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider* /*otherOrNull*/) {}
    virtual void OnFocusChanged(bool /*hasFocus*/) {}
    virtual void OnPauseChanged(bool /*paused*/) {}
    virtual void OnImmediateGui(ImmediateGui&) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Object;
    friend class Engine;
    friend class ComponentLifecycle;  // engine internals that dispatch the hooks
    friend class TemplateFieldBuffers;  // what a template set, to recycle when it goes
    template <class T>
    friend constexpr std::uint8_t OverriddenHooks();

    Object* _object = nullptr;
    bool _enabled = true;
    bool _created = false;
    bool _firstTickDone = false;
    bool _enabledCalled = false;   // OnEnable delivered and OnDisable not yet
    bool _destroyPending = false;  // marked: destruction takes effect at the end of the frame
    bool _dying = false;           // OnDisable/OnDestroy under way: never enabled again
    bool _destroyHookCalled = false;
    bool _destroyed = false;       // gone; freed once no loop walks the objects
    std::uint64_t _attachedInPhase = 0;  // not ticked in the phase it was added in
    std::uint64_t _tickOrder = 0;        // place in the tick lists: object creation order, then attachment
    std::uint8_t _hooks = tick_hooks::kAll;  // tick hooks the type overrides
    std::uint32_t _templateFieldsSet = 0;          // bits of the buffered fields a template set
    TemplateFieldBuffers* _fieldBuffers = nullptr;  // of its registered type, when a template made it
};

// Which tick hooks T overrides, decided at compile time so a phase calls only the components
// that take part in it. As a friend of Component this may name Component's own (protected)
// defaults through T; a hook T declares itself is out of reach here unless public, and either
// way counts as overridden, so a doubt costs a call and never skips one.
template <class T>
constexpr std::uint8_t OverriddenHooks() {
    using Hook = void (Component::*)();
    std::uint8_t hooks = 0;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::OnFixedStep), Hook>; })
        hooks |= tick_hooks::kFixedStep;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::OnFrame), Hook>; }) hooks |= tick_hooks::kFrame;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::OnLateFrame), Hook>; })
        hooks |= tick_hooks::kLateFrame;
    if constexpr (!requires {
                      requires std::is_same_v<decltype(&T::OnImmediateGui), void (Component::*)(ImmediateGui&)>;
                  })
        hooks |= tick_hooks::kImmediateGui;
    return hooks;
}

}  // namespace engine

#include "engine/core/Object.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
    return _object->GetComponent<T>();
}
}  // namespace engine
