#pragma once
// On a scene piece that belongs to some of the framework's environments: before its first
// tick and on every change of EnvironmentManager's choice, the piece is shown when it
// belongs to the active environment, and otherwise destroyed (_destroyObject) or hidden.
#include "engine/core/Component.h"
#include "engine/core/Subscription.h"
#include "foundation/observer/CallbackData.h"

#include <cstdint>

namespace engine {
class ComponentRegistry;
}

namespace Vantorel {

class IncludeForEnvironment final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

    std::int32_t _includeForEnvironments = 0;  // EnvironmentManager::Environments flags
    bool _destroyObject = false;

protected:
    void OnFirstTick() override;
    void OnDestroy() override { _environmentChanged.Reset(); }

private:
    void OnEnvironmentChanged(Patterns::Observer::CallbackData* data);
    void Apply();

    engine::Subscription _environmentChanged;
};

}  // namespace Vantorel
