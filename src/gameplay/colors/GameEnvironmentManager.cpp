/*
 * Turns a level index and a selection rule into one environment flag and holds the current one in
 * a static shared by every manager instance. Rule and ReadRule copy the component's fields into a
 * plain value. Choose works from that value alone, so a level can be planned without changing the
 * active environment. ChooseEnvironment then stores the planned result, or keeps the previous one
 * when the plan has none.
 */
#include "gameplay/colors/GameEnvironmentManager.h"

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "gameplay/level/IndexSource.h"

#include <array>

namespace {
// The strategies pick by position in this order, so reordering it changes which environment a
// given level gets.
constexpr std::array<GameEnvironmentManager::Environments, 4> kOrder{
    GameEnvironmentManager::PalmTrees, GameEnvironmentManager::Desert, GameEnvironmentManager::AbstractWhite,
    GameEnvironmentManager::SchoolDesk};

// floor(a / b) for a possibly negative level index.
std::int32_t FloorDiv(std::int32_t a, std::int32_t b) {
    // C++ division truncates toward zero: -1 / 5 gives 0 with a remainder, and since the signs
    // differ the result drops to -1.
    const std::int32_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
std::int32_t Mod(std::int32_t a, std::int32_t n) {
    // The remainder takes the sign of a, so -1 with n = 4 gives -1 and is lifted to 3.
    const std::int32_t m = a % n;
    return m < 0 ? m + n : m;
}

bool IsKnown(GameEnvironmentManager::SelectionStrategy strategy) {
    using Strategy = GameEnvironmentManager::SelectionStrategy;
    return strategy == Strategy::Random || strategy == Strategy::SeededRandom || strategy == Strategy::Cycle ||
           strategy == Strategy::ChunkCycles;
}
}  // namespace

void GameEnvironmentManager::Register(engine::ComponentRegistry& registry) {
    registry.Register<GameEnvironmentManager>("GameEnvironmentManager")
        .Field("_activeEnvironments", &GameEnvironmentManager::_activeEnvironments)
        .Field("_bespokeEnvironments", &GameEnvironmentManager::_bespokeEnvironments)
        .Field("_selectionStrategy", &GameEnvironmentManager::_selectionStrategy)
        .Field("_chunkCycleSize", &GameEnvironmentManager::_chunkCycleSize);
}

GameEnvironmentManager::SelectionRule GameEnvironmentManager::Rule() const {
    return {_activeEnvironments, _bespokeEnvironments, _selectionStrategy, _chunkCycleSize};
}

void GameEnvironmentManager::ReadRule(SelectionRule& into) const {
    into.activeEnvironments = _activeEnvironments;
    into.bespokeEnvironments.assign(_bespokeEnvironments.begin(), _bespokeEnvironments.end());
    into.selectionStrategy = _selectionStrategy;
    into.chunkCycleSize = _chunkCycleSize;
}

std::optional<GameEnvironmentManager::Environments> GameEnvironmentManager::Choose(const SelectionRule& rule, std::int32_t level,
                                                                                  IndexSource& levelSequence, IndexSource& general) {
    // Enabled flags are packed to the front: with flags 10, Desert and SchoolDesk fill slots 0 and
    // 1 and n is 2.
    std::array<Environments, 4> candidates{};
    std::int32_t n = 0;
    for (Environments e : kOrder)
        if (rule.activeEnvironments & e) candidates[static_cast<std::size_t>(n++)] = e;

    // A bespoke entry returns before any draw and is not checked against activeEnvironments.
    if (level >= 0 && static_cast<std::size_t>(level) < rule.bespokeEnvironments.size())
        return rule.bespokeEnvironments[static_cast<std::size_t>(level)];
    std::int32_t index = -1;
    switch (rule.selectionStrategy) {
        case SelectionStrategy::Random:
            if (n > 0) index = general.Draw(n);
            break;
        case SelectionStrategy::SeededRandom:
            index = levelSequence.Draw(n);
            break;
        case SelectionStrategy::Cycle:
            if (n > 0) index = Mod(level, n);
            break;
        case SelectionStrategy::ChunkCycles:
            // With size 5 and four candidates, levels 0 to 4 give index 0 and level 7 gives 1,
            // Desert.
            if (n > 0 && rule.chunkCycleSize > 0) index = Mod(FloorDiv(level, rule.chunkCycleSize), n);
            break;
    }
    // Also catches the -1 left by an unknown strategy or an empty candidate list.
    if (index < 0 || index >= n) return std::nullopt;
    return candidates[static_cast<std::size_t>(index)];
}

void GameEnvironmentManager::ChooseEnvironment(std::int32_t level, std::optional<Environments> choice) {
    if (choice) {
        kActiveEnvironment = *choice;
        return;
    }
    // An unknown strategy chooses nothing, quietly; known ones only when there is no candidate.
    if (IsKnown(_selectionStrategy))
        engine::LogWarning("[GameEnvironmentManager | ChooseEnvironment] No environment to choose for level index {}; keeping {}",
                           level, static_cast<std::int32_t>(kActiveEnvironment));
}
