#include "engine/core/Component.h"

#include "engine/core/ComponentLifecycle.h"
#include "engine/core/Engine.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const { return object_->GetTransform(); }

Engine& Component::GetEngine() const { return object_->GetEngine(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    ComponentLifecycle::Refresh(*this);
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !dying_ && !destroyed_ && object_->ActiveInHierarchy();
}

RoutineId Component::StartRoutine(Routine routine) { return GetEngine().StartRoutine(*this, std::move(routine)); }

void Component::StopRoutine(RoutineId id) { GetEngine().StopRoutine(id); }

void Component::StopAllRoutines() { GetEngine().StopRoutines(*this); }

}  // namespace engine
