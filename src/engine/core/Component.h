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

namespace engine {

class Object;
class Transform;
class Engine;
class ImmediateGui;
class Collider;   // physics layer
struct Collision; // physics layer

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
};

}  // namespace engine

#include "engine/core/Object.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
    return _object->GetComponent<T>();
}
}  // namespace engine
