#pragma once
// The generated loop as a plan: which module and connector goes where, drawn from an index
// source in a fixed order so that a seed reproduces its track. Pure: no scene objects.
#include "engine/core/Math.h"
#include "gameplay/level/ConnectionIndex.h"
#include "gameplay/level/IndexSource.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct ModuleEdges {
    std::int32_t templateIndex = 0;  // position in the module list
    ConnectionIndex bottom = ConnectionIndex::Index0;
    ConnectionIndex right = ConnectionIndex::Index0;
};

struct ConnectorEdges {
    std::int32_t templateIndex = 0;  // position in the connector list
    ConnectionIndex left = ConnectionIndex::Index0;
    ConnectionIndex right = ConnectionIndex::Index0;
};

struct PlacedPiece {
    enum class Kind : std::uint8_t { Module, Connector };
    Kind kind = Kind::Module;
    std::int32_t templateIndex = 0;
    float x = 0, z = 0;  // world position; the height stays the template's
    float turn = 0;      // degrees about the vertical axis
};

struct LoopPlan {
    std::vector<PlacedPiece> pieces;  // in the order they join the level's elements
    bool fallback = false;            // a candidate list was empty; a closing set was searched instead
};

// The connector layout needs connectors and a connector footprint larger than zero.
bool UsesConnectorLayout(std::size_t connectorCount, engine::Vec2 connectorSize);

// Four modules on a 2 x 2 grid. Empty when no four modules can close a loop.
std::optional<LoopPlan> PlanPlainLoop(std::span<const ModuleEdges> modules, engine::Vec2 moduleSize, IndexSource& draw);

// Four modules moved apart by a connector length, joined by four connectors. When some
// drawn pair has no connector, the first closing set (drawn first module preferred) is taken;
// empty when none exists.
std::optional<LoopPlan> PlanConnectorLoop(std::span<const ModuleEdges> modules, std::span<const ConnectorEdges> connectors,
                                          engine::Vec2 moduleSize, engine::Vec2 connectorSize, IndexSource& draw);
