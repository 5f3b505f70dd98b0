#pragma once
// The framework's environment choice, beside the game's own GameEnvironmentManager: the same
// fields and strategies over five generic environments, announcing each choice through the
// static OnEnvironmentChanged. Nothing in this game calls ChooseEnvironment, so its active
// environment stays 0; IncludeForEnvironment pieces follow it.
#include "engine/core/Component.h"
#include "foundation/observer/Callback.h"

#include <cstdint>
#include <random>
#include <vector>

namespace engine {
class ComponentRegistry;
}

namespace Vantorel {

class EnvironmentManager final : public engine::Component {
public:
    enum Environments : std::int32_t {
        None = 0,
        Environment1 = 1,
        Environment2 = 2,
        Environment3 = 4,
        Environment4 = 8,
        Environment5 = 16
    };
    enum class SelectionStrategy : std::int32_t { Random = 0, SeededRandom = 1, Cycle = 2, ChunkCycles = 3 };

    static void Register(engine::ComponentRegistry& registry);

    // Level index `level`: its bespoke entry, else the strategy's pick; then the change is announced.
    void ChooseEnvironment(std::int32_t level);

    static Environments ActiveEnvironment() { return kActiveEnvironment; }
    static Patterns::Observer::Callback<>& OnEnvironmentChanged() { return _onEnvironmentChanged; }

    std::int32_t _activeEnvironments = Environment1;  // flags
    std::vector<Environments> _bespokeEnvironments;
    SelectionStrategy _selectionStrategy = SelectionStrategy::SeededRandom;
    std::int32_t _chunkCycleSize = 5;

private:
    static inline Environments kActiveEnvironment = None;
    static inline Patterns::Observer::Callback<> _onEnvironmentChanged;
    std::mt19937 _generalRandom{std::random_device{}()};
};

}  // namespace Vantorel
