/*
 * Matches a scene piece to the framework's active environment, once on the first tick and again
 * through a subscription whenever a change is announced. Both paths run Apply, which reads the
 * static choice afresh, so the callback's data is not needed.
 */
#include "gameplay/colors/IncludeForEnvironment.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "gameplay/colors/EnvironmentManager.h"

namespace Vantorel {

void IncludeForEnvironment::Register(engine::ComponentRegistry& registry) {
    registry.Register<IncludeForEnvironment>("IncludeForEnvironment")
        .Field("_includeForEnvironments", &IncludeForEnvironment::_includeForEnvironments)
        .Field("_destroyObject", &IncludeForEnvironment::_destroyObject);
}

void IncludeForEnvironment::OnFirstTick() {
    Apply();
    _environmentChanged = EnvironmentManager::OnEnvironmentChanged().Subscribe<&IncludeForEnvironment::OnEnvironmentChanged>(this);
}

void IncludeForEnvironment::OnEnvironmentChanged(Patterns::Observer::CallbackData*) { Apply(); }

void IncludeForEnvironment::Apply() {
    const std::int32_t active = EnvironmentManager::ActiveEnvironment();
    // Every active bit must be in the mask; an active value of 0 passes for any piece.
    if ((_includeForEnvironments & active) == active) {
        GetObject().SetActive(true);
    } else if (_destroyObject) {
        _environmentChanged.Reset();
        GetEngine().Destroy(GetObject());
    } else {
        // The subscription stays, so a later change can show the piece again.
        GetObject().SetActive(false);
    }
}

}  // namespace Vantorel
