// Levels as plans: the game scene's levels plan as they always have, the planner draws the
// level's sequence in one fixed order, and a plan's balls land exactly where the built level
// puts them, whatever the level root's transform.
#include "level_test_fixture.h"

#include "engine/anim/Animator.h"
#include "engine/ui/UiComponents.h"
#include "gameplay/car/CarComponents.h"
#include "gameplay/level/FrameChain.h"
#include "gameplay/level/LevelPlanner.h"
#include "gameplay/level/SharedRandom.h"
#include "index_sources.h"

#include <fmt/format.h>

#include <functional>
#include <map>

namespace {

using engine::Vec3;
using Env = GameEnvironmentManager;

// "templates/Level/Track01.json" becomes "Track01". A path without a slash is taken whole, and a
// name that does not end in ".json" keeps its ending.
std::string FileName(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.ends_with(".json") ? name.substr(0, name.size() - 5) : name;
}

// One line per plan, naming pieces by their template files.
std::string Describe(const LevelPlan& plan, std::span<const engine::TemplateRef> modules,
                     std::span<const engine::TemplateRef> connectors) {
    // An environment that was not chosen prints as -1, as does a missing colour profile at the end
    // of the line, so an absent value still shows up in a comparison.
    std::string s = fmt::format("env {} |", plan.environment ? static_cast<int>(*plan.environment) : -1);
    switch (plan.track.kind) {
        case TrackPlan::Kind::Authored: s += " authored " + FileName(plan.track.authoredTrack.path); break;
        case TrackPlan::Kind::Generated:
            s += " generated";
            // A piece's template index counts within its own list, so the kind has to pick modules
            // or connectors before the index means anything.
            for (const PlacedPiece& p : plan.track.pieces)
                s += " " + FileName((p.kind == PlacedPiece::Kind::Module ? modules : connectors)[static_cast<std::size_t>(p.templateIndex)].path);
            break;
        case TrackPlan::Kind::None: s += " none"; break;
    }
    s += fmt::format(" | balls {} |", plan.ballPositions.size());
    switch (plan.start.kind) {
        case StartPlan::Kind::StartBall: s += fmt::format(" start ball {}", plan.start.ball); break;
        case StartPlan::Kind::Pair: s += fmt::format(" ball {} facing {} ({} draws)", plan.start.ball, plan.start.facing, plan.start.draws); break;
        case StartPlan::Kind::Forward: s += fmt::format(" forward on {}", plan.start.ball); break;
    }
    return s + fmt::format(" | colour {}", plan.colorProfileIndex ? *plan.colorProfileIndex : -1);
}

// The game scene as the game and the autoplayer load it: the level manager's template with
// its environment and colour managers, the real car and paint.
class GameSceneLevels : public LevelFixture {
protected:
    // The component types are registered first so that the template can create them by name. The
    // level counter is also set before the scene becomes active, and the template is built under
    // an inactive parent, so the scene goes live in one step once it is complete.
    LevelManager& LoadGameScene() {
        engine::RegisterUiComponents(env.engine->Components());
        engine::Animator::Register(env.engine->Components());
        RegisterCarComponents(env.engine->Components());
        Progress().SetLevelCounter(1);
        engine::Object& scene = env.engine->CreateObject("Game");
        scene.SetActive(false);
        sceneRoot = env.engine->Templates().Instantiate("templates/Level/LevelManager.json", &scene);
        LevelManager* m = sceneRoot ? sceneRoot->GetComponent<LevelManager>() : nullptr;
        EXPECT_NE(m, nullptr);
        scene.SetActive(true);
        env.RunFrames(1);
        return *m;
    }
    ColorManager* SceneColors() const { return env.engine->FindComponent<ColorManager>(); }
    engine::Object* sceneRoot = nullptr;
};

// Recorded from the builder before levels were planned: what each level was then; the
// generated ones as they became when their joints began to follow the level's difficulty.
TEST_F(GameSceneLevels, LevelsPlanAsTheyWereBuiltBefore) {
    // The plan line and the car's pose are pinned separately: the line shows which choices were
    // made, the pose shows where those choices put the car.
    struct Pinned {
        int level;
        const char* plan;
        Vec3 car;
        engine::Quat carRotation;
    };
    // Hexadecimal floats pin the exact bits, since the poses are compared without a tolerance. In
    // the first row 0x1p-2f is 0.25 and 0x1p+2f is 4, and the two equal rotation parts of about
    // 0.7071 are a quarter turn about y.
    const Pinned pinned[] = {
        {1, "env 1 | authored Track01 | balls 41 | start ball 40 | colour 5",
         {0x1p-2f, 0x1.4cccccp-1f, 0x1p+2f}, {0, 0x1.6a09e8p-1f, 0, 0x1.6a09e8p-1f}},
        {5, "env 4 | authored Track05 | balls 61 | ball 60 facing 0 (2 draws) | colour 3",
         {-0x1.866666p+2f, 0x1.4cccccp-1f, 0x1.333334p+0f}, {0, 0x1.532b46p-4f, 0, 0x1.fe3ddep-1f}},
        {13, "env 8 | generated Module_B1_R0 Module_B0_R1 Module_B0_R0 Module_B1_R1 Connector_L0_R0 Connector_L1_R0 "
             "Connector_L0_R1 Connector_L1_R1 | balls 63 | ball 0 facing 1 (10 draws) | colour 6",
         {-0x1.6p+2f, 0x1.4cccccp-1f, 0x1.c9f558p+0f}, {0, 0, 0, 1}},
        {57, "env 8 | generated Module_B0_R2 Module_B2_R2 Module_B1_R1 Module_B0_R2 Connector_L2_R2 Connector_L2_R1 "
             "Connector_L1_R0 Connector_L2_R0 | balls 53 | ball 37 facing 12 (9 draws) | colour 1",
         {0x1.d5566cp+1f, 0x1.4cccccp-1f, 0x1.400004p+0f}, {0, -0x1.37011p-3f, 0, 0x1.fa0fe2p-1f}},
        {200, "env 4 | generated Module_B0_R1 Module_B2_R2 Module_B0_R0 Module_B1_R1 Connector_L1_R2 Connector_L2_R0 "
              "Connector_L0_R1 Connector_L1_R0 | balls 59 | ball 0 facing 1 (5 draws) | colour 1",
         {-0x1.2p+2f, 0x1.4cccccp-1f, 0x1.c9f558p+0f}, {0, 0, 0, 1}},
    };
    LevelManager& m = LoadGameScene();
    // One manager builds all the levels in turn, so a level that carried something over from the
    // one before would also show up here.
    for (const Pinned& p : pinned) {
        m.BuildLevel(p.level);
        const std::string what = fmt::format("level {}", p.level);
        EXPECT_EQ(Describe(m.CurrentPlan(), m._trackModules, m._trackConnectors), p.plan) << what;
        EXPECT_EQ(m.Car()->GetTransform().Position(), p.car) << what;
        EXPECT_EQ(m.Car()->GetTransform().Rotation(), p.carRotation) << what;
        // The plan is compared with the live environment and colour managers as well, which shows
        // that the choices were applied and not only planned.
        EXPECT_EQ(GameEnvironmentManager::ActiveEnvironment(), m.CurrentPlan().environment) << what;
        EXPECT_EQ(SceneColors()->LastProfileIndex(), m.CurrentPlan().colorProfileIndex) << what;
    }
}

// The chain's reads and writes are the engine's, float for float, through a deep, turned,
// unevenly scaled hierarchy.
TEST(FrameChainTest, ReadsAndWritesAsTheEngineTransformsDo) {
    engine::Engine engine;
    engine::Object& a = engine.CreateObject("A");
    engine::Object& b = engine.CreateObject("B", &a);
    engine::Object& c = engine.CreateObject("C", &b);
    a.GetTransform().SetLocalPosition({1.5f, -0.25f, 3.1f});
    a.GetTransform().SetLocalEulerAngles({12, 33.3f, -7});
    a.GetTransform().SetLocalScale({1.1f, 0.9f, 1.3f});
    b.GetTransform().SetLocalPosition({-0.7f, 2, 0.45f});
    b.GetTransform().SetLocalEulerAngles({0, -121, 4.5f});
    b.GetTransform().SetLocalScale({0.8f, 1, 0.8f});
    c.GetTransform().SetLocalPosition({0.3f, 0.1f, -2.2f});
    c.GetTransform().SetLocalEulerAngles({-3, 77, 0});
    // The three objects are nested, so the chain is read one, two and three frames deep.
    // Comparisons are exact: doing the same arithmetic in another order could change the last bit
    // and fail.
    for (engine::Object* o : {&a, &b, &c}) {
        const engine::Transform& t = o->GetTransform();
        const FrameChain chain = FrameChain::Of(t);
        EXPECT_EQ(chain.Rotation(), t.Rotation()) << o->Name();
        // The origin shows the translation alone; the point with 0.001 and 1000 mixes magnitudes,
        // where a different order of operations would round differently.
        for (Vec3 p : {Vec3{0, 0, 0}, Vec3{1, 2, 3}, Vec3{-4.5f, 0.5f, 4.5f}, Vec3{0.001f, -7, 1e3f}}) {
            EXPECT_EQ(chain.TransformPoint(p), t.TransformPoint(p)) << o->Name();
            EXPECT_EQ(chain.InverseTransformPoint(p), t.InverseTransformPoint(p)) << o->Name();
        }
    }
    const FrameChain world;
    EXPECT_EQ(world.TransformPoint({1, 2, 3}), (Vec3{1, 2, 3})) << "no frames: the world";
}

using PlannedLevels = LevelFixture;

// The start draws accept or reject headings computed from the planned balls: those must be
// the built balls' own floats, under a level root that is moved, turned and scaled.
TEST_F(PlannedLevels, BallsAndTheStartAreWhereTheBuiltLevelPutsThem) {
    Progress().SetLevelCounter(1);
    // Scene and root turn by 17.5 and -41 degrees, -23.5 together, and the root scales x and z by
    // 1.25 but leaves y alone. A planner that left out either frame would put the balls elsewhere.
    LevelManager& m = CreateScene([&](LevelManager&) {
        engine::Object& scene = *levelRoot->Parent();
        scene.GetTransform().SetLocalPosition({0.3f, -0.2f, 1.7f});
        scene.GetTransform().SetLocalEulerAngles({0, 17.5f, 0});
        levelRoot->GetTransform().SetLocalPosition({-2.25f, 0.1f, 0.6f});
        levelRoot->GetTransform().SetLocalEulerAngles({0, -41, 0});
        levelRoot->GetTransform().SetLocalScale({1.25f, 1, 1.25f});
    });
    env.RunFrames(1);
    for (int level : {1, 3, 9, 13, 14, 40, 77, 150}) {
        m.BuildLevel(level);
        const LevelPlan& plan = m.CurrentPlan();
        const std::string what = fmt::format("level {}", level);
        // The sizes must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(plan.ballPositions.size(), m.CurrentPaintBalls().size()) << what;
        for (std::size_t i = 0; i < plan.ballPositions.size(); ++i)
            ASSERT_EQ(plan.ballPositions[i], m.CurrentPaintBalls()[i]->GetTransform().Position()) << what << " ball " << i;
        // A start without a ball holds -1, which would become a huge index in the cast below.
        ASSERT_GE(plan.start.ball, 0) << what;
        // The car goes through the root's transform and back: equal to rounding.
        const Vec3 on = plan.ballPositions[static_cast<std::size_t>(plan.start.ball)] + Vec3{0, 0.15f, 0};
        EXPECT_LT(engine::Length(CarTransform().Position() - on), 1e-5f) << what;
        if (plan.start.kind == StartPlan::Kind::Pair) {
            EXPECT_FALSE(plan.start.exhausted) << what;
            // The heading is read locally, so the root's own turn does not enter into it. The
            // allowed range wraps around zero: 320 passes as 40 degrees to the left, 180 does not.
            const float heading = CarTransform().LocalEulerAngles().y;
            EXPECT_TRUE(heading > 310 || heading < 50) << what << ": heading " << heading;
        }
    }
    EXPECT_EQ(env.log.Count("were planned"), 0);
}

// A planner with stand-in track contents: modules of two balls each, connectors of none,
// three authored tracks (one with a start ball, one that cannot be read).
class LevelPlanner : public ::testing::Test {
protected:
    // Everything the planner reads is made here, small enough for the range of each draw to be
    // worked out by hand. Tests change the inputs, or a copy of them, to take one part away or
    // alter one rule.
    LevelPlanner() {
        const auto ball = [](Vec3 p, bool start = false) {
            BallLayout b;
            b.localPosition = p;
            b.isStartSplat = start;
            return b;
        };
        for (int b = 0; b < 3; ++b)
            for (int r = 0; r < 3; ++r) {
                // The index is taken before the push, so it is the position the new entry will
                // have in both lists. For b = 1 and r = 2 it is 5, naming M12 and C12.
                const auto i = static_cast<std::int32_t>(modules.size());
                modules.push_back({fmt::format("M{}{}", b, r)});
                connectors.push_back({fmt::format("C{}{}", b, r)});
                moduleEdges.push_back({i, static_cast<ConnectionIndex>(b), static_cast<ConnectionIndex>(r)});
                connectorEdges.push_back({i, static_cast<ConnectionIndex>(b), static_cast<ConnectionIndex>(r)});
                // Two balls per module make eight on a generated track of four modules, which is
                // the range of the start draws in the tests below.
                balls.tracks[modules.back().path] = {{}, {ball({0, 0.5f, -1}), ball({0, 0.5f, 1})}};
                // Connectors are entered with an empty ball list: they can be found and have no
                // balls, unlike a path that is missing from the map.
                balls.tracks[connectors.back().path] = {};
            }
        // The three balls lie in a line along z. The start draw for this track therefore has a
        // range of 3.
        balls.tracks["A1"] = {{}, {ball({0, 0.5f, 0}), ball({0, 0.5f, 2}), ball({0, 0.5f, 4})}};
        // The second ball is marked as the start, so this track needs no start draw.
        balls.tracks["A2"] = {{}, {ball({0, 0.5f, 0}), ball({1, 0.5f, 0}, true)}};
        // The third name is deliberately not entered in the map, so looking it up gives null and
        // the planner has to generate that level.
        authored = {{"A1"}, {"A2"}, {"Unreadable"}};
        in.authoredTracks = authored;
        in.trackModules = modules;
        in.trackConnectors = connectors;
        in.moduleEdges = moduleEdges;
        in.connectorEdges = connectorEdges;
        in.trackBalls = &balls;
        // Four flags give the environment draw its range of 4. The one-entry list gives level 1
        // its own environment, Desert, without a draw; level 2 already draws.
        in.environments = Env::SelectionRule{Env::PalmTrees | Env::Desert | Env::AbstractWhite | Env::SchoolDesk,
                                             {Env::Desert},
                                             Env::SelectionStrategy::SeededRandom,
                                             5};
        // Seven profiles, drawn from the seeded sequence, with no current colour kept. The cases
        // below turn the two flags over one at a time.
        in.colors = LevelPlanInputs::Colors{7, true, false};
        in.general = &general;
    }

    class StandInBalls final : public TrackBallSource {
    public:
        // The result points into the map, whose entries stay where they are when others are added.
        // An unknown path gives null, which is how a track counts as unreadable.
        const TrackBalls* Find(const engine::TemplateRef& track) override {
            const auto it = tracks.find(track.path);
            return it == tracks.end() ? nullptr : &it->second;
        }
        std::map<std::string, TrackBalls> tracks;
    };

    std::vector<engine::TemplateRef> authored, modules, connectors;
    std::vector<ModuleEdges> moduleEdges;
    std::vector<ConnectorEdges> connectorEdges;
    StandInBalls balls;
    // Takes the draws that do not belong to the level's seeded sequence. Its recorded counts show
    // when the planner turned to it.
    ScriptedIndices general{{}};
    LevelPlanInputs in;
};

// The ranges of the draws tell them apart: 4 environments, 9 modules, 1 connector per joint,
// the level's balls for the start, 7 profiles. At this level every joint may swerve freely, so
// each module is drawn from all nine.
TEST_F(LevelPlanner, DrawsComeInTheOrderEnvironmentTrackStartColour) {
    constexpr int kLevel = 80;
    RecordedSequence sequence;
    // This form of PlanLevel is handed its sequence, so the shared generator is seeded here, with
    // the level number less one.
    Vantorel::SharedRandom::Instance().SetSeed(kLevel - 1);
    const LevelPlan plan = PlanLevel(kLevel, in, sequence);
    ASSERT_EQ(plan.track.kind, TrackPlan::Kind::Generated);
    ASSERT_EQ(plan.start.kind, StartPlan::Kind::Pair);
    // One environment out of 4, four modules out of 9 each, then four joints with a single fitting
    // connector each.
    std::vector<std::int32_t> expected{4, 9, 9, 9, 9, 1, 1, 1, 1};
    // Rejected headings are drawn again, so the number of start draws is taken from the plan. Each
    // has the range 8, from four modules of two balls.
    expected.insert(expected.end(), static_cast<std::size_t>(plan.start.draws), 8);
    expected.push_back(7);
    EXPECT_EQ(sequence.counts, expected);
    EXPECT_TRUE(general.counts.empty());

    // The values are the shared sequence's, taken in that order from seed level - 1.
    auto& random = Vantorel::SharedRandom::Instance();
    // Seeding again replays the same numbers. Each value must be taken in the planner's order,
    // because one draw more or fewer would shift everything after it.
    random.SetSeed(kLevel - 1);
    constexpr Env::Environments kOrder[] = {Env::PalmTrees, Env::Desert, Env::AbstractWhite, Env::SchoolDesk};
    EXPECT_EQ(plan.environment, kOrder[random.GetRandomInt(0, 4)]);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(plan.track.pieces[k].templateIndex, random.GetRandomInt(0, 9));
    // A range of one can only give 0, but the draw still uses up a number of the sequence and has
    // to be repeated here to stay in step.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(random.GetRandomInt(0, 1), 0);
    std::int32_t start = -1;
    // Each draw overwrites the one before, so what remains is the last, accepted one.
    for (int k = 0; k < plan.start.draws; ++k) start = random.GetRandomInt(0, 8);
    EXPECT_EQ(plan.start.ball, start);
    EXPECT_EQ(plan.colorProfileIndex, random.GetRandomInt(0, 7));
    // The builder's form seeds the sequence itself.
    EXPECT_EQ(Describe(PlanLevel(kLevel, in), modules, connectors), Describe(plan, modules, connectors));
}

// The builder hands the last plan back: the next plan fills its ball list, track name and
// pieces (nothing stale left in any) and is the plan made without it.
TEST_F(LevelPlanner, APlanWrittenIntoTheLastPlanIsTheSamePlan) {
    // Level 80 is generated and level 1 authored, so both the piece list and the track name get
    // reused.
    for (const int level : {80, 1}) {
        const LevelPlan freshPlan = PlanLevel(level, in);
        LevelPlan room = PlanLevel(2, in);
        // A hundred entries are far more than the 8 or 3 balls of the new plan, so the list has
        // room without allocating, and any stale entry left behind would change its size.
        room.ballPositions.assign(100, engine::Vec3{9, 9, 9});
        // A short string may live inside the string object and change address when moved; one this
        // long is kept on the heap, so its address can be followed.
        room.track.authoredTrack.path = "a stale track name too long to be kept inside the string";
        room.track.pieces.assign(20, PlacedPiece{PlacedPiece::Kind::Connector, 1, 9, 9, 90});
        // The addresses are noted after the filling, which may reallocate, and before the move.
        // Finding them again in the new plan proves that the buffers were reused.
        const engine::Vec3* balls = room.ballPositions.data();
        const char* name = room.track.authoredTrack.path.data();
        const PlacedPiece* pieces = room.track.pieces.data();
        const LevelPlan plan = PlanLevel(level, in, std::move(room));
        EXPECT_EQ(Describe(plan, modules, connectors), Describe(freshPlan, modules, connectors)) << level;
        EXPECT_EQ(plan.track.authoredTrack.path, freshPlan.track.authoredTrack.path) << level;
        ASSERT_EQ(plan.ballPositions.size(), freshPlan.ballPositions.size()) << level;
        for (std::size_t i = 0; i < plan.ballPositions.size(); ++i) {
            EXPECT_EQ(plan.ballPositions[i].x, freshPlan.ballPositions[i].x) << level << " ball " << i;
            EXPECT_EQ(plan.ballPositions[i].z, freshPlan.ballPositions[i].z) << level << " ball " << i;
        }
        EXPECT_EQ(plan.ballPositions.data(), balls) << level << ": the list handed in holds the positions";
        EXPECT_EQ(plan.track.pieces.size(), freshPlan.track.pieces.size()) << level;
        // Only the buffer that this kind of track fills is compared; the other has no content to
        // hold in such a plan.
        if (plan.track.kind == TrackPlan::Kind::Authored) {
            EXPECT_EQ(plan.track.authoredTrack.path.data(), name) << level << ": the name handed in holds the track's";
        } else {
            EXPECT_EQ(plan.track.pieces.data(), pieces) << level << ": the list handed in holds the pieces";
        }
    }
}

TEST_F(LevelPlanner, OnlyWhatTheLevelDecidesByTheSequenceDrawsFromIt) {
    // A case splits the expected ranges around the start's, because the number of start draws
    // depends on which headings are rejected and is known only from the plan.
    struct Case {
        const char* name;
        int level;
        std::function<void(LevelPlanInputs&)> configure;
        std::vector<std::int32_t> before;  // draws ahead of the start's
        std::int32_t startBalls;           // range of the start draws; 0: no start draw
        std::vector<std::int32_t> after;
        std::vector<std::int32_t> general;
    };
    const auto none = [](LevelPlanInputs&) {};
    // Each row changes one thing and shows which draws disappear or move to the general source. In
    // the last, modules join each other directly: of the nine, three share one given edge and only
    // one has both edges given, hence the ranges 9, 3, 3, 1 and no connector draws.
    const Case cases[] = {
        {"authored, bespoke environment", 1, none, {}, 3, {7}, {}},
        {"a start ball: no start draw", 2, none, {4}, 0, {7}, {}},
        // Its joints keep within one lane unit: after the first, modules come from those that fit.
        {"an unreadable authored track is generated", 3, none, {4, 9, 9, 6, 4, 1, 1, 1, 1}, 8, {7}, {}},
        {"a retry keeps the colours", 1, [](LevelPlanInputs& i) { i.colors->keepsCurrent = true; }, {}, 3, {}, {}},
        {"unseeded profiles", 1, [](LevelPlanInputs& i) { i.colors->seeded = false; }, {}, 3, {}, {7}},
        {"no colour manager", 1, [](LevelPlanInputs& i) { i.colors.reset(); }, {}, 3, {}, {}},
        {"no environment manager", 80, [](LevelPlanInputs& i) { i.environments.reset(); }, {9, 9, 9, 9, 1, 1, 1, 1}, 8, {7}, {}},
        {"a Random environment", 80, [](LevelPlanInputs& i) { i.environments->selectionStrategy = Env::SelectionStrategy::Random; },
         {9, 9, 9, 9, 1, 1, 1, 1}, 8, {7}, {4}},
        {"the plain layout", 80, [](LevelPlanInputs& i) { i.trackConnectors = {}; }, {4, 9, 3, 3, 1}, 8, {7}, {}},
    };
    for (const Case& c : cases) {
        // The case changes a copy, so the next one starts from the fixture's inputs again. The
        // pointers in the copy still lead to the same balls and the same general source.
        LevelPlanInputs inputs = in;
        c.configure(inputs);
        // The general source is shared by all the cases, so its counts are emptied before each.
        general.counts.clear();
        RecordedSequence sequence;
        Vantorel::SharedRandom::Instance().SetSeed(c.level - 1);
        const LevelPlan plan = PlanLevel(c.level, inputs, sequence);
        std::vector<std::int32_t> expected = c.before;
        // At least one start draw is expected wherever the case gives a range, so a plan that
        // reported none would not pass unnoticed.
        if (c.startBalls > 0) expected.insert(expected.end(), static_cast<std::size_t>(std::max(plan.start.draws, 1)), c.startBalls);
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(sequence.counts, expected) << c.name;
        EXPECT_EQ(general.counts, c.general) << c.name;
        // A colour is planned exactly when some source drew one. A retry that keeps its colours
        // and a scene without a colour manager both leave the index empty.
        EXPECT_EQ(plan.colorProfileIndex.has_value(), !c.after.empty() || !c.general.empty()) << c.name;
    }
}

TEST_F(LevelPlanner, TheTrackAndStartFollowTheContent) {
    struct Case {
        int level;
        std::string plan;
    };
    Vantorel::SharedRandom::Instance().SetSeed(0);
    const std::string level1 = Describe(PlanLevel(1, in), modules, connectors);
    // The text is cut before the facing ball and the number of draws, so the check rests on the
    // environment, the track and the ball, not on how many draws it took.
    EXPECT_EQ(level1.substr(0, level1.find(" facing")), "env 2 | authored A1 | balls 3 | ball 0") << "0 faces 1; 1 and 2 face back";
    const LevelPlan level2 = PlanLevel(2, in);
    EXPECT_EQ(level2.start.kind, StartPlan::Kind::StartBall);
    EXPECT_EQ(level2.start.ball, 1);
    const LevelPlan level3 = PlanLevel(3, in);
    // The flag records that an authored track was asked for and could not be used, while the level
    // still gets a playable, generated one.
    EXPECT_TRUE(level3.track.authoredUnbuildable);
    EXPECT_EQ(level3.track.kind, TrackPlan::Kind::Generated);
    // Four modules and four connectors. Only the modules bring balls, two each, which makes eight
    // as well.
    EXPECT_EQ(level3.track.pieces.size(), 8u);
    EXPECT_EQ(level3.ballPositions.size(), 8u);
    // Nothing to close a loop with: no track, no balls, the car faces forward.
    in.moduleEdges = {};
    // Level 30 lies past the three authored tracks, so it has to be generated, and without module
    // edges no piece can be chosen.
    const LevelPlan empty = PlanLevel(30, in);
    EXPECT_EQ(empty.track.kind, TrackPlan::Kind::None);
    EXPECT_TRUE(empty.track.connectorsCannotClose);
    EXPECT_EQ(empty.start.kind, StartPlan::Kind::Forward);
    // With no balls there is nothing to start on, and -1 marks that; code that uses the index has
    // to check for it first.
    EXPECT_EQ(empty.start.ball, -1);
}

}  // namespace
