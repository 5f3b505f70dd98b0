// The generated loop as a plan: every draw of the authored module and connector sets closes,
// in both layouts, and the draws come in the fixed order.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "gameplay/level/SharedRandom.h"
#include "gameplay/level/TrackDifficulty.h"
#include "gameplay/level/TrackLayout.h"
#include "gameplay/level/TrackPieceEdges.h"
#include "index_sources.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::Vec2;
using engine::Vec3;
// Footprints on the ground: x is the width and y is the depth, measured along world z when a piece
// is not turned.
constexpr Vec2 kModule{6, 6};
constexpr Vec2 kConnector{3, 6};

// Holds the edges of the nine authored modules and nine connectors, read once and shared by the
// suite's tests, which do not change them.
class AuthoredSets : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Needed just for reading the templates; the edges are copied into the static lists, so
        // the engine can go when this function ends.
        engine::Engine engine;
        for (int b = 0; b < 3; ++b)
            for (int r = 0; r < 3; ++r) {
                // Taken before either list grows, so it is the position both pieces will have: b =
                // 1, r = 2 gives 5. Plans refer to pieces by this index.
                const auto i = static_cast<std::int32_t>(modules.size());
                const auto m = ReadModuleEdges(engine.Templates(), {fmt::format("templates/Tracks/Modules/Module_B{}_R{}.json", b, r)}, i);
                const auto c = ReadConnectorEdges(engine.Templates(), {fmt::format("templates/Tracks/Connectors/Connector_L{}_R{}.json", b, r)}, i);
                // Both reads must succeed before either is stored, which keeps the two lists the
                // same length and the indices in step.
                ASSERT_TRUE(m && c);
                modules.push_back(*m);
                connectors.push_back(*c);
            }
    }
    static inline std::vector<ModuleEdges> modules;
    static inline std::vector<ConnectorEdges> connectors;
};

struct Edge {
    Vec3 point;
    ConnectionIndex label;
};

// Entry and exit edge midpoints of a placed piece, in world space, with their labels.
std::pair<Edge, Edge> Edges(const PlacedPiece& p, std::span<const ModuleEdges> modules, std::span<const ConnectorEdges> connectors) {
    // Local edge offsets are turned about the vertical axis and then moved to the piece's centre.
    // A module at (-3, 3) with no turn leaves at (0, 3); the next, at (3, 3) turned by 90, has its
    // entry offset (0, -3) turned to (-3, 0) and so also enters at (0, 3).
    const engine::Quat turn = engine::Quat::Euler({0, p.turn, 0});
    const Vec3 at{p.x, 0, p.z};
    if (p.kind == PlacedPiece::Kind::Module) {
        // A module is a corner: travel enters through the bottom edge and leaves through the right
        // one.
        const ModuleEdges& m = modules[static_cast<std::size_t>(p.templateIndex)];
        return {{at + engine::Rotate(turn, {0, 0, -kModule.y / 2}), m.bottom}, {at + engine::Rotate(turn, {kModule.x / 2, 0, 0}), m.right}};
    }
    // A connector runs straight from left to right. At (0, 4.5) with no turn it spans x from -1.5
    // to 1.5, which fills the gap between two modules centred at -4.5 and 4.5.
    const ConnectorEdges& c = connectors[static_cast<std::size_t>(p.templateIndex)];
    return {{at + engine::Rotate(turn, {-kConnector.x / 2, 0, 0}), c.left}, {at + engine::Rotate(turn, {kConnector.x / 2, 0, 0}), c.right}};
}

// Walks the loop in travel order and checks each exit meets the next entry with equal labels.
void ExpectCloses(const LoopPlan& plan, std::span<const ModuleEdges> modules, std::span<const ConnectorEdges> connectors,
                  const std::string& what) {
    std::vector<const PlacedPiece*> order;
    // A plain plan already lists its four modules in travel order.
    if (plan.pieces.size() == 4) {
        for (const auto& p : plan.pieces) order.push_back(&p);
    } else {
        // The indexing below relies on this size. A failed assertion leaves this helper alone; the
        // calling test goes on.
        ASSERT_EQ(plan.pieces.size(), 8u) << what;
        // A connector plan stores the four modules first and then the four connectors, so travel
        // order interleaves them: 0, 4, 1, 5, 2, 6, 3, 7.
        for (std::size_t k = 0; k < 4; ++k) {
            order.push_back(&plan.pieces[k]);
            order.push_back(&plan.pieces[4 + k]);
        }
    }
    for (std::size_t k = 0; k < order.size(); ++k) {
        const Edge exit = Edges(*order[k], modules, connectors).second;
        // The remainder pairs the last piece with the first, which is what makes this a check of a
        // closed loop and not just of a chain.
        const Edge entry = Edges(*order[(k + 1) % order.size()], modules, connectors).first;
        // The turned offsets carry rounding errors, so the points are compared with a tolerance.
        EXPECT_NEAR(engine::Length(exit.point - entry.point), 0.0f, 1e-4f) << what << " joint " << k;
        EXPECT_EQ(exit.label, entry.label) << what << " joint " << k;
    }
}

// Tries all 6561 scripts of four indices. Each module must enter with the label the one before
// leaves with, which narrows the later choices, and scripts that ask for a choice not on offer are
// skipped; 81 remain.
TEST_F(AuthoredSets, EveryPlainDrawClosesWithoutFallback) {
    int plans = 0;
    for (int a = 0; a < 9; ++a)
        for (int b = 0; b < 9; ++b)
            for (int c = 0; c < 9; ++c)
                for (int d = 0; d < 9; ++d) {
                    ScriptedIndices draw({a, b, c, d});
                    const auto plan = PlanPlainLoop(modules, kModule, draw);
                    // Known only after planning, because the script is consumed during the call
                    // above.
                    if (!draw.valid) continue;
                    ++plans;
                    const std::string what = fmt::format("plain {} {} {} {}", a, b, c, d);
                    ASSERT_TRUE(plan) << what;
                    EXPECT_FALSE(plan->fallback) << what;
                    ExpectCloses(*plan, modules, connectors, what);
                }
    // Guards the skip above: if too many scripts were rejected, the loop would pass while checking
    // little. The fourth module must match both the third one's exit and the first one's entry,
    // which leaves one candidate.
    EXPECT_EQ(plans, 9 * 3 * 3 * 1) << "M1 from 9, M2 and M3 from 3 each, M4 from exactly 1";
}

// No script is skipped here: a connector can bridge any pair of labels, so the four modules are
// drawn freely from all nine.
TEST_F(AuthoredSets, EveryConnectorDrawClosesWithoutFallback) {
    for (int a = 0; a < 9; ++a)
        for (int b = 0; b < 9; ++b)
            for (int c = 0; c < 9; ++c)
                for (int d = 0; d < 9; ++d) {
                    // The last four indices pick the connectors. One connector fits each joint, so
                    // 0 is the sole valid choice.
                    ScriptedIndices draw({a, b, c, d, 0, 0, 0, 0});
                    const auto plan = PlanConnectorLoop(modules, connectors, kModule, kConnector, draw);
                    const std::string what = fmt::format("connectors {} {} {} {}", a, b, c, d);
                    ASSERT_TRUE(plan && draw.valid) << what;
                    EXPECT_FALSE(plan->fallback) << what;
                    EXPECT_EQ(draw.counts, (std::vector<std::int32_t>{9, 9, 9, 9, 1, 1, 1, 1}))
                        << what << ": four module draws, then one per joint";
                    ExpectCloses(*plan, modules, connectors, what);
                }
}

// Each joint of a generated level swerves within its window, the windows widen and then lift
// with the level number, and every such loop closes without a fallback.
TEST_F(AuthoredSets, GeneratedJointsKeepToTheWindowsOfTheLevel) {
    struct Case {
        int level;
        JointShiftWindows windows;
    };
    // Levels 27 and 28 lie on either side of the first widening, where the first joint's upper
    // limit goes from 1 to 2. By 73 all four are wider, at 88 the first lower limit has risen to
    // 1, and from 133 to 1000 nothing changes.
    const Case cases[] = {
        {1, {{{0, 1}, {0, 1}, {0, 1}, {0, 1}}}},
        {13, {{{0, 1}, {0, 1}, {0, 1}, {0, 1}}}},
        {27, {{{0, 1}, {0, 1}, {0, 1}, {0, 1}}}},
        {28, {{{0, 2}, {0, 1}, {0, 1}, {0, 1}}}},
        {73, {{{0, 2}, {0, 2}, {0, 2}, {0, 2}}}},
        {88, {{{1, 2}, {0, 2}, {0, 2}, {0, 2}}}},
        {133, {{{1, 2}, {1, 2}, {1, 2}, {1, 2}}}},
        {1000, {{{1, 2}, {1, 2}, {1, 2}, {1, 2}}}},
    };
    for (const Case& c : cases) {
        const JointShiftWindows w = track_difficulty::Windows(c.level);
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(w[k].min, c.windows[k].min) << "level " << c.level << " joint " << k;
            EXPECT_EQ(w[k].max, c.windows[k].max) << "level " << c.level << " joint " << k;
        }
    }
    // Meant for connector pieces alone, since the template index is looked up in the connector
    // list.
    const auto shift = [](const PlacedPiece& connector) {
        const ConnectorEdges& e = connectors[static_cast<std::size_t>(connector.templateIndex)];
        return JointShift(e.left, e.right);
    };
    std::int32_t previousTotal = 0;
    for (int level = 13; level <= 200; ++level) {
        const JointShiftWindows windows = track_difficulty::Windows(level);
        std::int32_t total = 0;
        // Adding both limits makes widening and lifting each raise the total: 4 at level 1, 5 at
        // 28, 8 at 73, 9 at 88 and 12 at 133.
        for (const ShiftWindow& w : windows) total += w.min + w.max;
        EXPECT_GE(total, previousTotal) << "level " << level << " is no easier than the one before";
        previousTotal = total;
        // Seeded again for every level, 12 for level 13, so that a level's loop does not depend on
        // the levels checked before it.
        Vantorel::SharedRandom::Instance().SetSeed(level - 1);
        RecordedSequence draw;
        const auto plan = PlanConnectorLoop(modules, connectors, kModule, kConnector, draw, windows);
        ASSERT_TRUE(plan) << "level " << level;
        EXPECT_FALSE(plan->fallback) << "level " << level;
        ExpectCloses(*plan, modules, connectors, fmt::format("level {}", level));
        for (std::size_t k = 0; k < 4; ++k) {
            // Connectors follow the four modules in the plan, so joint k is piece 4 + k.
            const std::int32_t s = shift(plan->pieces[4 + k]);
            EXPECT_GE(s, windows[k].min) << "level " << level << " joint " << k;
            EXPECT_LE(s, windows[k].max) << "level " << level << " joint " << k;
        }
    }
}

TEST_F(AuthoredSets, PiecesArePlacedAsTheLayoutsGiveThem) {
    ScriptedIndices plainDraw({0, 0, 0, 0});
    const auto plain = PlanPlainLoop(modules, kModule, plainDraw);
    ASSERT_TRUE(plain);
    // Centres lie half a module, 3, from the middle, and each corner turns 90 degrees further. The
    // values are exact in a float, so plain equality will do.
    const std::array<std::array<float, 3>, 4> plainAt{{{-3, 3, 0}, {3, 3, 90}, {3, -3, 180}, {-3, -3, 270}}};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(plain->pieces[k].x, plainAt[k][0]);
        EXPECT_EQ(plain->pieces[k].z, plainAt[k][1]);
        EXPECT_EQ(plain->pieces[k].turn, plainAt[k][2]);
    }
    ScriptedIndices draw({0, 0, 0, 0});
    const auto loop = PlanConnectorLoop(modules, connectors, kModule, kConnector, draw);
    ASSERT_TRUE(loop);
    // Connectors push the modules outwards: half the connector's width plus half the module's is
    // 1.5 + 3 = 4.5. Each connector is centred between two modules and has the turn of the module
    // before it.
    const std::array<std::array<float, 3>, 8> at{{{-4.5f, 4.5f, 0}, {4.5f, 4.5f, 90}, {4.5f, -4.5f, 180}, {-4.5f, -4.5f, 270},
                                                  {0, 4.5f, 0}, {4.5f, 0, 90}, {0, -4.5f, 180}, {-4.5f, 0, 270}}};
    for (std::size_t k = 0; k < 8; ++k) {
        EXPECT_EQ(loop->pieces[k].kind, k < 4 ? PlacedPiece::Kind::Module : PlacedPiece::Kind::Connector);
        EXPECT_EQ(loop->pieces[k].x, at[k][0]) << k;
        EXPECT_EQ(loop->pieces[k].z, at[k][1]) << k;
        EXPECT_EQ(loop->pieces[k].turn, at[k][2]) << k;
    }
}

// The arguments follow travel, entry label first and exit label second. The index must equal the
// piece's position in its list, because Edges looks it up there.
ModuleEdges M(std::int32_t i, int bottom, int right) {
    return {i, static_cast<ConnectionIndex>(bottom), static_cast<ConnectionIndex>(right)};
}
ConnectorEdges C(std::int32_t i, int left, int right) {
    return {i, static_cast<ConnectionIndex>(left), static_cast<ConnectionIndex>(right)};
}

TEST(TrackLayoutTest, IncompleteSetsFallBackToTheFirstClosingSetOrNothing) {
    struct Case {
        const char* name;
        std::vector<ModuleEdges> modules;
        // Also selects the planner below.
        std::vector<ConnectorEdges> connectors;  // empty: plain layout
        bool plans, fallback;
    };
    // In "plain dead end" the drawn module 0 leaves at 1, where nothing enters, so the fallback
    // uses module 1 four times. In "connector pair missing" module 0 needs a connector from 1 to
    // 0; there is none, but module 1 closes with the one from 0 to 0. "plain never closes" ends at
    // label 2, which no module enters.
    const Case cases[] = {
        {"plain closes", {M(0, 0, 0)}, {}, true, false},
        // 0 -> 1 exists but nothing enters at 1: the drawn first module is kept if it can close.
        {"plain dead end", {M(0, 0, 1), M(1, 0, 0)}, {}, true, true},
        {"plain never closes", {M(0, 0, 1), M(1, 1, 2)}, {}, false, false},
        {"plain empty", {}, {}, false, false},
        {"connector closes", {M(0, 0, 1)}, {C(0, 1, 0)}, true, false},
        {"connector pair missing", {M(0, 0, 1), M(1, 0, 0)}, {C(0, 0, 0)}, true, true},
        {"connector never joins", {M(0, 0, 1)}, {C(0, 2, 2)}, false, false},
    };
    for (const Case& c : cases) {
        // Eight zeros cover either planner: four module draws, and four more for the connectors.
        ScriptedIndices draw({0, 0, 0, 0, 0, 0, 0, 0});
        const auto plan = c.connectors.empty() ? PlanPlainLoop(c.modules, kModule, draw)
                                               : PlanConnectorLoop(c.modules, c.connectors, kModule, kConnector, draw);
        // Stops the test on a mismatch; after it, a missing plan is an expected one and there is
        // nothing further to check.
        ASSERT_EQ(plan.has_value(), c.plans) << c.name;
        if (!plan) continue;
        EXPECT_EQ(plan->fallback, c.fallback) << c.name;
        ExpectCloses(*plan, c.modules, c.connectors, c.name);
    }
}

// One missing condition is enough to refuse the layout: no connectors, or a width or depth that is
// zero or negative.
TEST(TrackLayoutTest, ConnectorLayoutNeedsConnectorsAndAFootprint) {
    EXPECT_TRUE(UsesConnectorLayout(4, {3, 6}));
    EXPECT_FALSE(UsesConnectorLayout(0, {3, 6}));
    EXPECT_FALSE(UsesConnectorLayout(4, {0, 6}));
    EXPECT_FALSE(UsesConnectorLayout(4, {3, 0}));
    EXPECT_FALSE(UsesConnectorLayout(4, {-1, 6}));
}

TEST(TrackPieceEdgesTest, UnreadablePiecesAreLeftOutWithOneLineNamingTheFile) {
    engine::MemoryLogSink log;
    engine::Engine engine;
    struct Case {
        const char* path;
        const char* expected;
    };
    // The first file does not exist. The second one does, but it is a connector and lacks the
    // component a module needs.
    const Case cases[] = {
        {"templates/Tracks/Modules/NoSuchModule.json", "templates/Tracks/Modules/NoSuchModule.json"},
        {"templates/Tracks/Connectors/Connector_L0_R0.json", "no TrackModuleConnector"},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so the counts below belong to that case alone.
        log.Clear();
        EXPECT_FALSE(ReadModuleEdges(engine.Templates(), {c.path}, 0)) << c.path;
        EXPECT_EQ(log.Count(c.expected), 1) << c.path;
        // The check above counts matching lines; this one also rules out extra lines with other
        // text.
        EXPECT_EQ(log.Entries().size(), 1u) << c.path;
    }
}

}  // namespace
