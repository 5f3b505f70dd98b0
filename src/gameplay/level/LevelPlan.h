#pragma once
// What a level is, decided before any of its objects exist: its environment, its track, where
// the car starts and its colour profile. PlanLevel works it out from the level number and
// the builder's configuration; the builder then instantiates it.
#include "engine/core/Math.h"
#include "engine/core/Templates.h"
#include "gameplay/colors/GameEnvironmentManager.h"
#include "gameplay/level/TrackLayout.h"

#include <cstdint>
#include <optional>
#include <vector>

struct TrackPlan {
    enum class Kind : std::uint8_t { None, Authored, Generated };
    Kind kind = Kind::None;
    engine::TemplateRef authoredTrack;  // Authored: the entry of the track list in force
    std::vector<PlacedPiece> pieces;    // Generated: the loop, in the order it joins the level (the border follows)

    // What went wrong on the way, for the builder's log lines.
    bool authoredUnbuildable = false;    // the level has an authored track that cannot be instantiated
    bool connectorsCannotClose = false;  // the connector layout was asked for; the plain one is used
    bool candidateFallback = false;      // a candidate list was empty; the first closing set is used
};

struct StartPlan {
    enum class Kind : std::uint8_t {
        StartBall,  // on `ball`, facing its up direction
        Pair,       // on `ball`, looking at `facing`
        Forward,    // fewer than two balls: on the only one (or the level root), facing the root's forward
    };
    Kind kind = Kind::Forward;
    std::int32_t ball = -1;    // index into the level's paint balls
    std::int32_t facing = -1;
    std::int32_t draws = 0;    // taken from the level's sequence
    bool exhausted = false;    // Pair: no drawn pair faced along the start; the first that does (or the nearest to it) is taken
};

struct LevelPlan {
    std::int32_t levelNumber = 0;
    std::int32_t seed = 0;  // of the level's sequence: levelNumber - 1
    // None keeps the last environment (no environment manager, or nothing to choose).
    std::optional<GameEnvironmentManager::Environments> environment;
    TrackPlan track;
    // Where the level's paint balls will be, in the order the builder collects them.
    std::vector<engine::Vec3> ballPositions;
    StartPlan start;
    // None keeps the current colours (a retry, no colour manager or no profiles).
    std::optional<std::int32_t> colorProfileIndex;
};
