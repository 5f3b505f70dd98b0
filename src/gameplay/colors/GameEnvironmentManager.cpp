#include "gameplay/colors/GameEnvironmentManager.h"

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "gameplay/level/SharedRandom.h"

#include <array>

namespace {
constexpr std::array<GameEnvironmentManager::Environments, 4> kOrder{
    GameEnvironmentManager::PalmTrees, GameEnvironmentManager::Desert, GameEnvironmentManager::AbstractWhite,
    GameEnvironmentManager::SchoolDesk};

// floor(a / b) for a possibly negative level index.
std::int32_t FloorDiv(std::int32_t a, std::int32_t b) {
    const std::int32_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
std::int32_t Mod(std::int32_t a, std::int32_t n) {
    const std::int32_t m = a % n;
    return m < 0 ? m + n : m;
}
}  // namespace

GameEnvironmentManager::GameEnvironmentManager() : _generalRandom(std::random_device{}()) {}

void GameEnvironmentManager::Register(engine::ComponentRegistry& registry) {
    registry.Register<GameEnvironmentManager>("GameEnvironmentManager")
        .Field("_activeEnvironments", &GameEnvironmentManager::_activeEnvironments)
        .Field("_bespokeEnvironments", &GameEnvironmentManager::_bespokeEnvironments)
        .Field("_selectionStrategy", &GameEnvironmentManager::_selectionStrategy)
        .Field("_chunkCycleSize", &GameEnvironmentManager::_chunkCycleSize);
}

void GameEnvironmentManager::ChooseEnvironment(std::int32_t level) {
    std::array<Environments, 4> candidates{};
    std::int32_t n = 0;
    for (Environments e : kOrder)
        if (_activeEnvironments & e) candidates[static_cast<std::size_t>(n++)] = e;

    if (level >= 0 && static_cast<std::size_t>(level) < _bespokeEnvironments.size()) {
        kActiveEnvironment = _bespokeEnvironments[static_cast<std::size_t>(level)];
        return;
    }
    // With no candidate nothing can be chosen: keep the environment (a seeded draw is still
    // taken, so the rest of the level's sequence does not shift with the scene's flags).
    std::int32_t index = -1;
    switch (_selectionStrategy) {
        case SelectionStrategy::Random:
            if (n > 0) index = std::uniform_int_distribution<std::int32_t>(0, n - 1)(_generalRandom);
            break;
        case SelectionStrategy::SeededRandom:
            index = Vantorel::SharedRandom::Instance().GetRandomInt(0, n);
            break;
        case SelectionStrategy::Cycle:
            if (n > 0) index = Mod(level, n);
            break;
        case SelectionStrategy::ChunkCycles:
            if (n > 0 && _chunkCycleSize > 0) index = Mod(FloorDiv(level, _chunkCycleSize), n);
            break;
        default:
            return;
    }
    if (n == 0 || index < 0) {
        engine::LogWarning("[GameEnvironmentManager | ChooseEnvironment] No environment to choose for level index {}; keeping {}",
                           level, static_cast<std::int32_t>(kActiveEnvironment));
        return;
    }
    kActiveEnvironment = candidates[static_cast<std::size_t>(index)];
}
