#pragma once
// The level's environment (scenery set). The level plan chooses it by this manager's rule
// and the builder hands the choice over before it builds the track; scenery pieces carrying
// GameIncludeForEnvironment remove themselves when they do not belong.
#include "engine/core/Component.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {
class ComponentRegistry;
}
class IndexSource;

class GameEnvironmentManager final : public engine::Component {
public:
    enum Environments : std::int32_t { None = 0, PalmTrees = 1, Desert = 2, AbstractWhite = 4, SchoolDesk = 8 };
    enum class SelectionStrategy : std::int32_t { Random = 0, SeededRandom = 1, Cycle = 2, ChunkCycles = 3 };

    // The configuration the choice follows, as a plain value.
    struct SelectionRule {
        std::int32_t activeEnvironments = 0;  // flags
        std::vector<Environments> bespokeEnvironments;
        SelectionStrategy selectionStrategy = SelectionStrategy::SeededRandom;
        std::int32_t chunkCycleSize = 5;
    };

    static void Register(engine::ComponentRegistry& registry);

    SelectionRule Rule() const;
    // The same into `into`, whose list keeps its room.
    void ReadRule(SelectionRule& into) const;
    // The environment of level index `level` (the level number - 1): its bespoke entry, else
    // the strategy's pick. SeededRandom takes one draw from `levelSequence` (even with no
    // candidate, so the rest of the level's sequence does not shift with the scene's flags),
    // Random one from `general`. Empty when there is nothing to choose.
    static std::optional<Environments> Choose(const SelectionRule& rule, std::int32_t level, IndexSource& levelSequence,
                                              IndexSource& general);
    // Takes the level plan's choice for level index `level`; without one the last stays.
    void ChooseEnvironment(std::int32_t level, std::optional<Environments> choice);

    static Environments ActiveEnvironment() { return kActiveEnvironment; }
    static void SetActiveEnvironment(Environments environment) { kActiveEnvironment = environment; }

    std::int32_t _activeEnvironments = PalmTrees | Desert | AbstractWhite | SchoolDesk;  // flags
    std::vector<Environments> _bespokeEnvironments;
    SelectionStrategy _selectionStrategy = SelectionStrategy::SeededRandom;
    std::int32_t _chunkCycleSize = 5;

private:
    static inline Environments kActiveEnvironment = None;
};
