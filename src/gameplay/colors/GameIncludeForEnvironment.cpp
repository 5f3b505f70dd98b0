/*
 * Removes a scenery piece on its first tick when its flags lack the active environment.
 */
#include "gameplay/colors/GameIncludeForEnvironment.h"

#include "engine/core/Engine.h"
#include "engine/core/Templates.h"
#include "gameplay/colors/GameEnvironmentManager.h"

void GameIncludeForEnvironment::Register(engine::ComponentRegistry& registry) {
    registry.Register<GameIncludeForEnvironment>("GameIncludeForEnvironment")
        .Field("_includeForEnvironments", &GameIncludeForEnvironment::_includeForEnvironments);
}

void GameIncludeForEnvironment::OnFirstTick() {
    const std::int32_t active = GameEnvironmentManager::ActiveEnvironment();
    // Flags 3 keep the piece when active is 2, but with active 4 the masked value is 0 and it
    // goes.
    if ((_includeForEnvironments & active) != active) GetEngine().Destroy(GetObject());
}
