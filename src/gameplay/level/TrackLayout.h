#pragma once
// The generated loop as a plan: which module and connector goes where, drawn from an index
// source in a fixed order so that a seed reproduces its track. Pure: no scene objects.
#include "engine/core/Math.h"
#include "gameplay/level/ConnectionIndex.h"
#include "gameplay/level/IndexSource.h"

#include <array>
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

// How far across the lane a connector may take the car between two modules: the lane offsets
// of its two edge labels apart (label 0 in the middle, 1 and 2 one unit either side), so 0 to 2.
struct ShiftWindow {
    std::int32_t min = 0;
    std::int32_t max = 2;
};
// One window per joint, the joint k running from module k to module k + 1.
using JointShiftWindows = std::array<ShiftWindow, 4>;
std::int32_t JointShift(ConnectionIndex from, ConnectionIndex to);

struct LoopPlan {
    std::vector<PlacedPiece> pieces;  // in the order they join the level's elements
    bool fallback = false;            // a candidate list was empty; a closing set was searched instead
};

// The connector layout needs connectors and a connector footprint larger than zero.
bool UsesConnectorLayout(std::size_t connectorCount, engine::Vec2 connectorSize);

// Both write the pieces into the storage of `pieceRoom` (a last plan's list handed back).

// Four modules on a 2 x 2 grid. Empty when no four modules can close a loop.
std::optional<LoopPlan> PlanPlainLoop(std::span<const ModuleEdges> modules, engine::Vec2 moduleSize, IndexSource& draw,
                                      std::vector<PlacedPiece> pieceRoom = {});

// Four modules moved apart by a connector length, joined by four connectors. Each module after
// the first is drawn from those whose joint with the one before (and, for the last, with the
// first) keeps to its window, or from all when none does; the full windows draw from all. When
// some drawn pair has no connector, the first closing set (drawn first module preferred) is
// taken; empty when none exists.
std::optional<LoopPlan> PlanConnectorLoop(std::span<const ModuleEdges> modules, std::span<const ConnectorEdges> connectors,
                                          engine::Vec2 moduleSize, engine::Vec2 connectorSize, IndexSource& draw,
                                          const JointShiftWindows& windows = {}, std::vector<PlacedPiece> pieceRoom = {});
