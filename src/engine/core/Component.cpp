/*
 * Gives components their pooled destruction and forwards their object, engine and routine calls to
 * the owning object and its engine.
 */
#include "engine/core/Component.h"

#include "engine/core/ComponentLifecycle.h"
#include "engine/core/Engine.h"
#include "engine/core/TemplateFieldBuffers.h"

namespace engine {

Component::~Component() = default;

void PooledDelete::operator()(Component* component) const {
    // Finds the start of the complete object, which may differ from the Component address. This
    // must come before the destructor, as the cast needs a living object; the block goes back to
    // the pool last.
    void* block = dynamic_cast<void*>(component);
    TemplateFieldBuffers::GiveBackFrom(*component);
    component->~Component();
    pool->deallocate(block, size, align);
}

Transform& Component::GetTransform() const { return _object->GetTransform(); }

Engine& Component::GetEngine() const { return _object->GetEngine(); }

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    ComponentLifecycle::Refresh(*this);
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && !_dying && !_destroyed && _object->ActiveInHierarchy();
}

RoutineId Component::StartRoutine(Routine routine) { return GetEngine().StartRoutine(*this, std::move(routine)); }

void Component::StopRoutine(RoutineId id) { GetEngine().StopRoutine(id); }

void Component::StopAllRoutines() { GetEngine().StopRoutines(*this); }

}  // namespace engine
