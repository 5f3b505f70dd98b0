/*
 * Chooses the environment for a level and announces it. The active flags are first reduced to a
 * compact candidate list; then a bespoke entry for the level wins, or the selection strategy
 * yields an index into that list. The result goes into the shared active environment before the
 * change event is raised.
 */
#include "gameplay/colors/EnvironmentManager.h"

#include "engine/core/Templates.h"
#include "gameplay/level/SharedRandom.h"

#include <array>

namespace Vantorel {
namespace {

// Candidates keep this order, so it decides which environment an index means.
constexpr std::array<EnvironmentManager::Environments, 5> kOrder{
    EnvironmentManager::Environment1, EnvironmentManager::Environment2, EnvironmentManager::Environment3,
    EnvironmentManager::Environment4, EnvironmentManager::Environment5};

// Keeps the result in 0..n-1 for negative values: -1 with n = 5 gives 4, where plain % gives -1. n
// must be positive.
std::int32_t FloorMod(std::int32_t value, std::int32_t n) { return ((value % n) + n) % n; }
// Rounds down rather than towards zero: -1 / 3 gives -1.
std::int32_t FloorDiv(std::int32_t value, std::int32_t n) { return value >= 0 ? value / n : -((-value + n - 1) / n); }

}  // namespace

void EnvironmentManager::Register(engine::ComponentRegistry& registry) {
    registry.Register<EnvironmentManager>("EnvironmentManager")
        .Field("_activeEnvironments", &EnvironmentManager::_activeEnvironments)
        .Field("_bespokeEnvironments", &EnvironmentManager::_bespokeEnvironments)
        .Field("_selectionStrategy", &EnvironmentManager::_selectionStrategy)
        .Field("_chunkCycleSize", &EnvironmentManager::_chunkCycleSize);
}

void EnvironmentManager::ChooseEnvironment(std::int32_t level) {
    std::array<Environments, kOrder.size()> candidates{};
    std::int32_t n = 0;
    for (const Environments environment : kOrder)
        if (_activeEnvironments & environment) candidates[static_cast<std::size_t>(n++)] = environment;
    // With no active environment the earlier choice stays and no event is raised, even for a
    // bespoke level.
    if (n == 0) return;

    Environments choice = None;
    if (level >= 0 && static_cast<std::size_t>(level) < _bespokeEnvironments.size()) {
        // Taken as it stands, without a check against the active flags.
        choice = _bespokeEnvironments[static_cast<std::size_t>(level)];
    } else {
        std::int32_t index = -1;
        switch (_selectionStrategy) {
            case SelectionStrategy::Random:
                // This distribution includes its upper bound, hence n - 1.
                index = std::uniform_int_distribution<std::int32_t>(0, n - 1)(_generalRandom);
                break;
            case SelectionStrategy::SeededRandom: index = SharedRandom::Instance().GetRandomInt(0, n); break;
            case SelectionStrategy::Cycle: index = FloorMod(level, n); break;
            // With chunks of 3 and 5 candidates, levels 1 to 3 give index 0, levels 4 to 6 give 1,
            // and level 0 wraps to 4. A chunk size of zero or less leaves the index at -1.
            case SelectionStrategy::ChunkCycles:
                // The framework's chunks start one level later than the game's.
                if (_chunkCycleSize > 0) index = FloorMod(FloorDiv(level - 1, _chunkCycleSize), n);
                break;
        }
        if (index < 0 || index >= n) return;  // an unknown strategy chooses nothing
        choice = candidates[static_cast<std::size_t>(index)];
    }
    // Stored before the call, so listeners already read the new environment.
    kActiveEnvironment = choice;
    _onEnvironmentChanged.Call(nullptr);
}

}  // namespace Vantorel
