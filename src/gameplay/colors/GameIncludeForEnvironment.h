#pragma once
// On a scenery piece: before its first tick, the piece destroys itself unless it belongs to
// the active environment (with none chosen yet, every piece stays).
#include "engine/core/Component.h"

#include <cstdint>

namespace engine {
class ComponentRegistry;
}

class GameIncludeForEnvironment final : public engine::Component {
public:
    static void Register(engine::ComponentRegistry& registry);

    std::int32_t _includeForEnvironments = 0;  // GameEnvironmentManager::Environments flags

protected:
    void OnFirstTick() override;
};
