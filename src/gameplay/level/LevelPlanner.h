#pragma once
// Plans a level from its number and the builder's configuration. This is the one place the
// level's seeded sequence is drawn from, always in the same order (environment, track, car
// start, colour profile), so a level number reproduces its level.
#include "engine/core/Math.h"
#include "engine/core/Templates.h"
#include "gameplay/colors/GameEnvironmentManager.h"
#include "gameplay/level/FrameChain.h"
#include "gameplay/level/LevelPlan.h"
#include "gameplay/level/TrackBalls.h"
#include "gameplay/level/TrackLayout.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class IndexSource;

struct LevelPlanInputs {
    // The authored track list in force: the player's A/B group's, else the default one.
    std::span<const engine::TemplateRef> authoredTracks;
    std::span<const engine::TemplateRef> trackModules;
    std::span<const engine::TemplateRef> trackConnectors;
    // The edge labels of the readable modules and connectors (indices into the lists above).
    std::span<const ModuleEdges> moduleEdges;
    std::span<const ConnectorEdges> connectorEdges;
    engine::Vec2 trackModuleSize{6, 6};
    engine::Vec2 trackConnectorSize{3, 6};
    engine::TemplateRef border;
    // The paint balls of the track templates, and the transform the level is built under.
    TrackBallSource* trackBalls = nullptr;
    FrameChain levelRoot;
    // Bound on the random start-position draws before the deterministic scan takes over.
    std::int32_t maxStartPositionDraws = 32;
    // The environment manager's rule; none without an environment manager.
    std::optional<GameEnvironmentManager::SelectionRule> environments;
    struct Colors {
        std::int32_t profileCount = 0;
        bool seeded = true;         // drawn from the level's sequence, else from the general generator
        bool keepsCurrent = false;  // a retry: the colour manager keeps its colours and takes no draw
    };
    // None without a colour manager.
    std::optional<Colors> colors;
    // The general generator; when not given, one the planner keeps, seeded from the device.
    IndexSource* general = nullptr;
};

// Draws from `levelSequence`, which the caller has seeded with levelNumber - 1. The ball
// positions, the authored track's name and the generated loop's pieces are written into the
// storage of `room` (nothing else of it is read), so a caller that hands back the last plan
// plans the next level without allocating them.
LevelPlan PlanLevel(std::int32_t levelNumber, const LevelPlanInputs& inputs, IndexSource& levelSequence,
                    LevelPlan room = {});
// Seeds the shared sequence with levelNumber - 1 and draws from it.
LevelPlan PlanLevel(std::int32_t levelNumber, const LevelPlanInputs& inputs, LevelPlan room = {});
