/*
 * Plans a closed loop of four modules by drawing them one after another and matching edge labels.
 * The plain loop needs touching edges to carry equal labels; the connector loop picks modules by
 * how far each joint shifts, then draws a connector that fits each joint. If a needed list is
 * empty, both turn to a search in list order that takes no further draws. The order of draws
 * decides the track, so changing it changes what a seed gives. Candidate lists are shared by the
 * plans of a thread and hold pointers into the caller's spans, so their contents matter only
 * during one call.
 */
#include "gameplay/level/TrackLayout.h"

#include <array>

namespace {

using Kind = PlacedPiece::Kind;

// The list holds pointers into `all`, not copies. Clearing it first keeps its storage for the next
// use.
template <class T, class Pred>
void Filter(std::span<const T> all, std::vector<const T*>& out, Pred pred) {
    out.clear();
    for (const T& t : all)
        if (pred(t)) out.push_back(&t);
}

// The candidate lists of the loops, kept from one plan to the next: a level plans without
// allocating once the first plans have sized them.
struct Scratch {
    std::vector<const ModuleEdges*> candidates;
    std::array<std::vector<const ConnectorEdges*>, 4> joints;
};
Scratch& KeptScratch() {
    // Each thread has its own lists, but two plans on one thread share them, so a plan must not be
    // started from inside another one's draw.
    thread_local Scratch scratch;
    return scratch;
}

// Needs a non-empty list, which the callers check first. A single candidate still costs one draw,
// so the sequence moves on by the same number of calls.
template <class T>
const T* Pick(const std::vector<const T*>& candidates, IndexSource& draw) {
    const std::int32_t i = draw.Draw(static_cast<std::int32_t>(candidates.size()));
    return candidates[static_cast<std::size_t>(i)];
}

// Each module is turned 90 degrees further than the one before, so its right edge meets the next
// one's bottom edge. For a 10 by 10 module the centres lie at 5 and -5 on both axes.
std::array<PlacedPiece, 4> PlainModules(std::array<const ModuleEdges*, 4> m, engine::Vec2 size) {
    const float hx = size.x / 2, hz = size.y / 2;
    return {PlacedPiece{Kind::Module, m[0]->templateIndex, -hx, hz, 0},
            PlacedPiece{Kind::Module, m[1]->templateIndex, hx, hz, 90},
            PlacedPiece{Kind::Module, m[2]->templateIndex, hx, -hz, 180},
            PlacedPiece{Kind::Module, m[3]->templateIndex, -hx, -hz, 270}};
}

// Follows the direction of travel: each module is entered at the label where the previous one was
// left, and d leads back into a.
bool Closes(const ModuleEdges& a, const ModuleEdges& b, const ModuleEdges& c, const ModuleEdges& d) {
    return b.bottom == a.right && c.bottom == b.right && d.bottom == c.right && d.right == a.bottom;
}

// First closing set in list order, trying `first` as the first module before the others.
std::optional<std::array<const ModuleEdges*, 4>> FirstClosingSet(std::span<const ModuleEdges> modules, const ModuleEdges* first) {
    // The same module may fill several places, so a single module whose bottom and right labels
    // are equal closes a loop by itself. With n modules, one starting module costs up to n * n * n
    // checks.
    const auto tryFrom = [&](const ModuleEdges& a) -> std::optional<std::array<const ModuleEdges*, 4>> {
        for (const auto& b : modules)
            for (const auto& c : modules)
                for (const auto& d : modules)
                    if (Closes(a, b, c, d)) return std::array<const ModuleEdges*, 4>{&a, &b, &c, &d};
        return std::nullopt;
    };
    if (first)
        if (auto set = tryFrom(*first)) return set;
    for (const auto& a : modules)
        if (auto set = tryFrom(a)) return set;
    return std::nullopt;
}

const ConnectorEdges* FirstJoin(std::span<const ConnectorEdges> connectors, ConnectionIndex left, ConnectionIndex right) {
    for (const auto& c : connectors)
        if (c.left == left && c.right == right) return &c;
    return nullptr;
}

}  // namespace

std::int32_t JointShift(ConnectionIndex from, ConnectionIndex to) {
    // Labels are not in lane order: 1 and 2 lie on opposite sides of 0. From 1 to 2 is a shift of
    // 2, while 0 to 2 is a shift of 1.
    const auto offset = [](ConnectionIndex i) {
        return i == ConnectionIndex::Index1 ? 1 : i == ConnectionIndex::Index2 ? -1 : 0;
    };
    const std::int32_t d = offset(from) - offset(to);
    return d < 0 ? -d : d;
}

bool UsesConnectorLayout(std::size_t connectorCount, engine::Vec2 connectorSize) {
    return connectorCount > 0 && connectorSize.x > 0 && connectorSize.y > 0;
}

std::optional<LoopPlan> PlanPlainLoop(std::span<const ModuleEdges> modules, engine::Vec2 moduleSize, IndexSource& draw,
                                      std::vector<PlacedPiece> pieceRoom) {
    if (modules.empty()) return std::nullopt;
    std::vector<const ModuleEdges*>& candidates = KeptScratch().candidates;
    candidates.reserve(modules.size());
    std::array<const ModuleEdges*, 4> m{};
    m[0] = &modules[static_cast<std::size_t>(draw.Draw(static_cast<std::int32_t>(modules.size())))];
    LoopPlan plan;
    for (std::size_t k = 1; k < 4 && !plan.fallback; ++k) {
        const ModuleEdges* previous = m[k - 1];
        // Modules 1 and 2 only have to follow the previous one; module 3 must also lead back into
        // the first.
        Filter(modules, candidates, [&](const ModuleEdges& e) {
            return e.bottom == previous->right && (k < 3 || e.right == m[0]->bottom);
        });
        if (candidates.empty())
            plan.fallback = true;
        else
            m[k] = Pick(candidates, draw);
    }
    // Entries of m after the empty list are still null here, so only m[0] may be used. Its draw
    // still counts, as the search tries that module first.
    if (plan.fallback) {
        const auto set = FirstClosingSet(modules, m[0]);
        if (!set) return std::nullopt;
        m = *set;
    }
    const auto placed = PlainModules(m, moduleSize);
    plan.pieces = std::move(pieceRoom);
    plan.pieces.assign(placed.begin(), placed.end());
    return plan;
}

std::optional<LoopPlan> PlanConnectorLoop(std::span<const ModuleEdges> modules, std::span<const ConnectorEdges> connectors,
                                          engine::Vec2 moduleSize, engine::Vec2 connectorSize, IndexSource& draw,
                                          const JointShiftWindows& windows, std::vector<PlacedPiece> pieceRoom) {
    if (modules.empty() || connectors.empty()) return std::nullopt;
    const auto count = static_cast<std::int32_t>(modules.size());
    const auto keeps = [](const ShiftWindow& w, ConnectionIndex from, ConnectionIndex to) {
        const std::int32_t shift = JointShift(from, to);
        return shift >= w.min && shift <= w.max;
    };
    std::array<const ModuleEdges*, 4> m{};
    m[0] = &modules[static_cast<std::size_t>(draw.Draw(count))];
    Scratch& scratch = KeptScratch();
    std::vector<const ModuleEdges*>& candidates = scratch.candidates;
    candidates.reserve(modules.size());
    for (std::size_t k = 1; k < 4; ++k) {
        // Window k - 1 belongs to the joint that enters module k. The last module also has to
        // satisfy window 3, the joint back to the first module.
        Filter(modules, candidates, [&](const ModuleEdges& e) {
            return keeps(windows[k - 1], m[k - 1]->right, e.bottom) && (k < 3 || keeps(windows[3], e.right, m[0]->bottom));
        });
        // Either branch takes one draw, so the four modules cost four draws in total. An empty
        // list here only gives up the window for this module; it does not start the fallback
        // search.
        m[k] = candidates.empty() ? &modules[static_cast<std::size_t>(draw.Draw(count))] : Pick(candidates, draw);
    }

    // Joint k runs from module k's right edge to module k+1's bottom edge.
    std::array<std::vector<const ConnectorEdges*>, 4>& lists = scratch.joints;
    for (auto& list : lists) {
        list.clear();
        list.reserve(connectors.size());
    }
    // One pass fills all four lists; a connector goes into several of them when joints share the
    // same pair of labels.
    for (const auto& c : connectors)
        for (std::size_t k = 0; k < 4; ++k)
            if (c.left == m[k]->right && c.right == m[(k + 1) % 4]->bottom) lists[k].push_back(&c);

    LoopPlan plan;
    std::array<const ConnectorEdges*, 4> joints{};
    // Stops at the first joint without a connector, so the number of connector draws can be
    // anything from 0 to 4.
    for (std::size_t k = 0; k < 4 && !plan.fallback; ++k) {
        if (lists[k].empty())
            plan.fallback = true;
        else
            joints[k] = Pick(lists[k], draw);
    }
    if (plan.fallback) {
        // First module set (drawn first module tried first) whose four joints all exist.
        const auto joinsAll = [&](std::array<const ModuleEdges*, 4> set) {
            // A failed attempt may leave some joints overwritten, which does no harm because the
            // set that succeeds fills all four. m changes only on success.
            for (std::size_t k = 0; k < 4; ++k) {
                joints[k] = FirstJoin(connectors, set[k]->right, set[(k + 1) % 4]->bottom);
                if (!joints[k]) return false;
            }
            m = set;
            return true;
        };
        // Looks only at whether connectors exist; the shift windows play no part in this search.
        const auto search = [&](const ModuleEdges& a) {
            for (const auto& b : modules)
                for (const auto& c : modules)
                    for (const auto& d : modules)
                        if (joinsAll({&a, &b, &c, &d})) return true;
            return false;
        };
        // The drawn first module comes first, then the whole list in order, which tries that
        // module a second time if nothing has been found.
        bool found = search(*m[0]);
        for (std::size_t i = 0; !found && i < modules.size(); ++i) found = search(modules[i]);
        if (!found) return std::nullopt;
    }

    // Modules move out by half a connector length on both axes, leaving a gap one connector long.
    // With 10 by 10 modules and connectors 4 long and 2 wide, modules sit at 7 and -7, and the
    // first connector at z = 1 + 2 = 3. Its inner side is then at z = 2, level with the inner
    // sides of the modules, which is why the module size does not enter the connector positions.
    const float hx = moduleSize.x / 2, hz = moduleSize.y / 2, hl = connectorSize.x / 2, hw = connectorSize.y / 2;
    plan.pieces = std::move(pieceRoom);
    // The four modules come before the four connectors, and this is the order in which the pieces
    // join the level. Assigning into the moved vector reuses its storage when it has room for
    // eight.
    plan.pieces = {
        {Kind::Module, m[0]->templateIndex, -hx - hl, hz + hl, 0},
        {Kind::Module, m[1]->templateIndex, hx + hl, hz + hl, 90},
        {Kind::Module, m[2]->templateIndex, hx + hl, -hz - hl, 180},
        {Kind::Module, m[3]->templateIndex, -hx - hl, -hz - hl, 270},
        {Kind::Connector, joints[0]->templateIndex, 0, hw + hl, 0},
        {Kind::Connector, joints[1]->templateIndex, hl + hw, 0, 90},
        {Kind::Connector, joints[2]->templateIndex, 0, -hw - hl, 180},
        {Kind::Connector, joints[3]->templateIndex, -hw - hl, 0, 270},
    };
    return plan;
}
