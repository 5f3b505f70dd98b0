#pragma once
// Chooses the level's environment (scenery set) while the level builder builds a level.
// Scenery pieces carrying GameIncludeForEnvironment remove themselves when they do not belong.
#include "engine/core/Component.h"

#include <cstdint>
#include <random>
#include <vector>

namespace engine {
class ComponentRegistry;
}

class GameEnvironmentManager final : public engine::Component {
public:
    enum Environments : std::int32_t { None = 0, PalmTrees = 1, Desert = 2, AbstractWhite = 4, SchoolDesk = 8 };
    enum class SelectionStrategy : std::int32_t { Random = 0, SeededRandom = 1, Cycle = 2, ChunkCycles = 3 };

    GameEnvironmentManager();
    static void Register(engine::ComponentRegistry& registry);

    // `level` is the level number - 1. May take one draw from the shared sequence.
    void ChooseEnvironment(std::int32_t level);

    static Environments ActiveEnvironment() { return kActiveEnvironment; }
    static void SetActiveEnvironment(Environments environment) { kActiveEnvironment = environment; }

    std::int32_t _activeEnvironments = PalmTrees | Desert | AbstractWhite | SchoolDesk;  // flags
    std::vector<Environments> _bespokeEnvironments;
    SelectionStrategy _selectionStrategy = SelectionStrategy::SeededRandom;
    std::int32_t _chunkCycleSize = 5;

private:
    static inline Environments kActiveEnvironment = None;
    std::mt19937 _generalRandom;
};
