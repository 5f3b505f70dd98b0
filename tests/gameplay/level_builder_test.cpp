// Building levels: the authored tracks first, generated loops beyond, the draw order of the
// shared sequence, the car's start and the flow events that rebuild.
#include "level_test_fixture.h"

#include "data/abtest/ABTestDataStore.h"
#include "data/abtest/ABTestService.h"
#include "gameplay/level/SharedRandom.h"
#include "gameplay/level/TrackDifficulty.h"

#include <array>
#include <cmath>

namespace {

using engine::Vec3;
using Vantorel::SharedRandom;

// Tests index this list with the replayed environment draw, so its order is part of what they
// check: a draw of 1 has to give Desert.
constexpr std::array<GameEnvironmentManager::Environments, 4> kEnvironmentOrder{
    GameEnvironmentManager::PalmTrees, GameEnvironmentManager::Desert, GameEnvironmentManager::AbstractWhite,
    GameEnvironmentManager::SchoolDesk};

// Doubled braces come out as single ones after formatting. The rotation text brings its own
// trailing comma, so for an ordinary ball the field vanishes and the JSON stays valid. With that
// rotation the start-ball test expects the car to face +x.
std::string BallJson(const std::string& name, Vec3 p, bool start) {
    return fmt::format(R"({{"name": "{}", "tag": "SplatIt", "position": [{}, {}, {}], {} "components": [
        {{"type": "SphereCollider", "fields": {{"isTrigger": true, "radius": 0.35}}}},
        {{"type": "PaintBall", "fields": {{"_isStartSplat": {}}}}}]}})",
                       name, p.x, p.y, p.z, start ? R"("rotation": [90, 90, 0],)" : "", start ? "true" : "false");
}
// A label-0 module with two balls along its local z axis (heading 0 from the first to the second).
std::string TwoBallModule(const std::string& name) {
    // Four such modules give eight balls numbered in module order: module k, counted from 0, holds
    // balls 2k and 2k + 1.
    return fmt::format(R"({{"name": "{}", "components": [{{"type": "TrackModuleConnector"}}], "children": [{}, {}]}})", name,
                       BallJson("B0", {0, 0.5f, -1}, false), BallJson("B1", {0, 0.5f, 1}, false));
}
// Balls keep the order of the list, so a test can find ball i at index i of the level's paint
// balls. At most the first is a start ball, and an empty list gives a track without children.
std::string BallTrack(const std::string& name, const std::vector<Vec3>& balls, bool firstIsStart) {
    std::string children;
    for (std::size_t i = 0; i < balls.size(); ++i)
        children += (i ? ", " : "") + BallJson("Ball" + std::to_string(i), balls[i], firstIsStart && i == 0);
    return fmt::format(R"({{"name": "{}", "children": [{}]}})", name, children);
}
// The index packs two labels from 0 to 2: the bottom is index / 3 and the right is index % 3, so
// index 5 is Module_B1_R2.
std::string ModuleName(std::int32_t index) { return fmt::format("Module_B{}_R{}", index / 3, index % 3); }

// Compares each axis within 1e-4, which leaves room for float rounding in rotated and nested
// transforms.
void ExpectNear(Vec3 a, Vec3 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

using LevelBuilderTest = LevelFixture;

TEST_F(LevelBuilderTest, AuthoredTracksForTheFirstLevelsThenGeneratedLoops) {
    LevelManager& m = CreateSceneAndBuild(1);
    EXPECT_EQ(ElementNames(), (std::vector<std::string>{"Track01", "Ground", "Car", "SplatManager", "SplatCameraRig"}))
        << "an authored track places no border";
    // Level 12 is the last one with an authored track and level 13 below is the first generated
    // one, so the two loops meet at the boundary.
    for (int level : {4, 12}) {
        m.BuildLevel(level);
        EXPECT_EQ(ElementNames().front(), fmt::format("Track{:02d}", level));
    }
    for (int level : {13, 14, 40, 80, 150}) {
        m.BuildLevel(level);
        // Replay the sequence: one environment draw, four module draws (each after the first
        // among the modules whose joints keep to the level's windows), one per joint.
        SharedRandom& random = SharedRandom::Instance();
        // The build has already used up its draws, so seeding again with level - 1, 12 for level
        // 13, restarts the same sequence. From here each draw has to follow the order of the
        // build, or the later ones compare against the wrong values.
        random.SetSeed(level - 1);
        EXPECT_EQ(GameEnvironmentManager::ActiveEnvironment(), kEnvironmentOrder[static_cast<std::size_t>(random.GetRandomInt(0, 4))]);
        const JointShiftWindows windows = track_difficulty::Windows(level);
        // Joint k lies between module k and the next one. It goes from the right label of the
        // earlier module to the bottom label of the later, and both ends of the window are
        // allowed.
        const auto keeps = [&](std::size_t joint, std::int32_t from, std::int32_t to) {
            const std::int32_t shift = JointShift(static_cast<ConnectionIndex>(from), static_cast<ConnectionIndex>(to));
            return shift >= windows[joint].min && shift <= windows[joint].max;
        };
        std::array<std::int32_t, 4> modules{};
        // The first module has no neighbour yet, so it is drawn from all nine; the joints narrow
        // the choice from the second on.
        modules[0] = random.GetRandomInt(0, 9);
        for (std::size_t k = 1; k < 4; ++k) {
            std::vector<std::int32_t> candidates;  // module i has bottom i / 3 and right i % 3
            // Each candidate has to fit the module before it. The last, k = 3, also has to close
            // the loop, so its right label is checked against the bottom label of the first
            // module. If module 0 is index 5, joint 0 starts from label 2 and joint 3 has to end
            // on label 1.
            for (std::int32_t i = 0; i < 9; ++i)
                if (keeps(k - 1, modules[k - 1] % 3, i / 3) && (k < 3 || keeps(3, i % 3, modules[0] / 3))) candidates.push_back(i);
            // An empty list has no index to draw, so the test stops here with the level named.
            ASSERT_FALSE(candidates.empty()) << "level " << level;
            modules[k] = candidates[static_cast<std::size_t>(random.GetRandomInt(0, static_cast<std::int32_t>(candidates.size())))];
        }
        std::vector<std::string> expected;
        for (auto i : modules) expected.push_back(ModuleName(i));
        // A connector's name follows from the two labels it joins: modules 5 and 7 in a row need
        // Connector_L2_R2. The remainder by 4 leads the last connector back to the first module.
        for (std::size_t k = 0; k < 4; ++k)
            expected.push_back(fmt::format("Connector_L{}_R{}", modules[k] % 3, modules[(k + 1) % 4] / 3));
        for (const char* name : {"Border", "Ground", "Car", "SplatManager", "SplatCameraRig"}) expected.push_back(name);
        EXPECT_EQ(ElementNames(), expected) << "level " << level;
    }
}

TEST_F(LevelBuilderTest, DrawsComeInTheOrderEnvironmentTrackStartColour) {
    // Both modules carry the same labels, so neither is ruled out by a joint and each module draw
    // is between exactly two. With no authored tracks even level 2 is a generated loop.
    WriteTemplate("Test/ModuleA.json", TwoBallModule("ModuleA"));
    WriteTemplate("Test/ModuleB.json", TwoBallModule("ModuleB"));
    Progress().SetLevelCounter(2);
    LevelManager& m = CreateScene([&](LevelManager& lm) {
        lm._fullTracks.clear();
        lm._trackConnectors.clear();
        lm._trackModules = {Ref("Test/ModuleA.json"), Ref("Test/ModuleB.json")};
    });
    // The frame lets the manager do its first build from the counter; the loop below then builds
    // its levels directly.
    env.RunFrames(1);
    for (int level : {2, 3, 17, 100, 101}) {
        m.BuildLevel(level);
        SharedRandom& random = SharedRandom::Instance();
        random.SetSeed(level - 1);
        const auto environment = kEnvironmentOrder[static_cast<std::size_t>(random.GetRandomInt(0, 4))];
        std::vector<std::string> names;
        for (int k = 0; k < 4; ++k) names.push_back(random.GetRandomInt(0, 2) == 0 ? "ModuleA" : "ModuleB");
        // Only the first module's first ball and the third module's second ball face ahead.
        std::int32_t start = -1;
        while (start != 0 && start != 5) start = random.GetRandomInt(0, 8);
        // The colour is drawn last, so it matches only when the rejected start draws are repeated
        // as well. If the start search drew 3, 7 and 5, three values are gone before this one.
        const std::int32_t colour = random.GetRandomInt(0, 3);

        const std::string what = "level " + std::to_string(level);
        EXPECT_EQ(GameEnvironmentManager::ActiveEnvironment(), environment) << what;
        const auto elements = ElementNames();
        EXPECT_EQ(std::vector<std::string>(elements.begin(), elements.begin() + 4), names) << what;
        ASSERT_EQ(m.CurrentPaintBalls().size(), 8u);
        // The car is set 0.15 above the chosen ball, and both balls that can be accepted, 0 and 5,
        // give it the heading +z.
        const Vec3 ball = m.CurrentPaintBalls()[static_cast<std::size_t>(start)]->GetTransform().Position();
        ExpectNear(CarTransform().Position(), ball + Vec3{0, 0.15f, 0}, what);
        ExpectNear(CarTransform().Forward(), {0, 0, 1}, what);
        EXPECT_EQ(colors->LastProfileIndex(), colour) << what;
        EXPECT_EQ(m.CurrentSplatManager()->SpawnCount(), 1) << what << ": the ball under the car bursts";
    }
}

TEST_F(LevelBuilderTest, AStartBallPlacesTheCarWithoutADraw) {
    // Seeds with the level just built, throws away the stated number of draws and expects the next
    // to be the colour. Had a start ball cost a draw, the colour would come one value later in the
    // sequence.
    const auto check = [&](const std::string& what, Vec3 position, Vec3 forward, std::int32_t drawsBeforeColour) {
        SharedRandom& random = SharedRandom::Instance();
        random.SetSeed(manager->LevelNumber() - 1);
        for (int i = 0; i < drawsBeforeColour; ++i) random.Sample();
        EXPECT_EQ(colors->LastProfileIndex(), random.GetRandomInt(0, 3)) << what;
        ExpectNear(CarTransform().Position(), position + Vec3{0, 0.15f, 0}, what);
        ExpectNear(CarTransform().Forward(), forward, what);
    };
    LevelManager& m = CreateSceneAndBuild(1);
    const engine::Object* startBall = levelRoot->FindChild("Track01/StartBall");
    ASSERT_NE(startBall, nullptr);
    // One draw precedes the colour here, the environment; an authored track needs none for
    // modules.
    check("authored", startBall->GetTransform().Position(), {1, 0, 0}, 1);

    // The module has a single start ball at its centre, so the loop of four offers four of them
    // and the first in module order has to win.
    WriteTemplate("Test/StartModule.json", fmt::format(R"({{"name": "StartModule", "components": [{{"type": "TrackModuleConnector"}}],
        "children": [{}]}})", BallJson("Start", {0, 0.5f, 0}, true)));
    m._fullTracks.clear();
    m._trackConnectors.clear();
    m._trackModules = {Ref("Test/StartModule.json")};
    m.BuildLevel(9);
    // The five draws are one for the environment and four for the modules, which are drawn even
    // though the set holds a single module. The first module stands at x = -3, z = 3.
    check("generated, first start ball of four", {-3, 0.5f, 3}, {1, 0, 0}, 1 + 4);
}

TEST_F(LevelBuilderTest, BallsWithinTheCriticalDistanceBurstAtTheStart) {
    // The distance counts from the car, which stands at y = 0.65 after being lifted 0.15 above the
    // start ball. The other balls are at that height, so they are exactly 1, 1.01 and 1 away.
    // Measured from the start ball's own centre, the second would be about 1.011 away and would
    // stay.
    WriteTemplate("Test/Burst.json", BallTrack("Burst", {{0, 0.5f, 0}, {1, 0.65f, 0}, {1.01f, 0.65f, 0}, {0, 0.65f, -1}}, true));
    Progress().SetLevelCounter(1);
    LevelManager& m = CreateScene([&](LevelManager& lm) { lm._fullTracks = {Ref("Test/Burst.json")}; });
    env.RunFrames(1);
    ASSERT_EQ(m.CurrentPaintBalls().size(), 4u);
    const bool expectedActive[] = {false, false, true, false};  // the start ball, exactly 1 away, 1.01 away, exactly 1 away
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(m.CurrentPaintBalls()[i]->GetObject().ActiveSelf(), expectedActive[i]) << "ball " << i;
    // One burst for each of the three balls now inactive; the fourth adds none.
    EXPECT_EQ(m.CurrentSplatManager()->SpawnCount(), 3);
}

TEST_F(LevelBuilderTest, FewBallsOrNoFacingPairStillPlaceTheCar) {
    struct Case {
        const char* name;
        std::vector<Vec3> balls;
        Vec3 carAt;
        Vec3 forward;
        const char* logLine;
    };
    // Without a ball the car stands 0.15 above the origin, and a single ball gives a place but no
    // heading. In the last case the two balls lie across the track, so no draw faces ahead; after
    // 32 tries the car takes ball 0 and still turns towards ball 1, along +x.
    const Case cases[] = {
        {"none", {}, {0, 0.15f, 0}, {0, 0, 1}, "has 0 paint ball(s); the car starts facing forward"},
        {"one", {{2, 0.5f, 2}}, {2, 0.65f, 2}, {0, 0, 1}, "has 1 paint ball(s); the car starts facing forward"},
        {"pair across", {{-1, 0.5f, 0}, {1, 0.5f, 0}}, {-1, 0.65f, 0}, {1, 0, 0}, "no start found in 32 draws; starting at ball 0"},
    };
    Progress().SetLevelCounter(1);
    // The first build runs without an authored track; each case then puts in its own track and
    // builds level 1 again.
    LevelManager& m = CreateScene([&](LevelManager& lm) { lm._fullTracks.clear(); });
    env.RunFrames(1);
    for (const Case& c : cases) {
        WriteTemplate(std::string("Test/") + c.name + ".json", BallTrack(c.name, c.balls, false));
        m._fullTracks = {Ref(std::string("Test/") + c.name + ".json")};
        // Clears what earlier builds logged, so the count of one belongs to this case.
        env.log.Clear();
        m.BuildLevel(1);
        EXPECT_EQ(env.log.Count(c.logLine), 1) << c.name;
        ExpectNear(CarTransform().Position(), c.carAt, c.name);
        ExpectNear(CarTransform().Forward(), c.forward, c.name);
    }
}

TEST_F(LevelBuilderTest, ExperimentGroupsReplaceTheAuthoredTracks) {
    for (const char* name : {"FullTrack", "TrackA", "TrackB"}) WriteTemplate(std::string("Test/") + name + ".json", BallTrack(name, {{0, 0.5f, 0}, {0, 0.5f, 2}}, false));
    Progress().SetLevelCounter(1);
    LevelManager& m = CreateScene([&](LevelManager& lm) {
        lm._fullTracks = {Ref("Test/FullTrack.json")};
        // Groups A and B have tracks here and C has none, which the fourth case below needs.
        lm._experimentTracks = {{"A", {Ref("Test/TrackA.json")}}, {"B", {Ref("Test/TrackB.json")}}};
    });
    env.RunFrames(1);
    struct Case {
        const char* name;
        std::vector<std::string> groups;  // of the defined test "T"; empty: none defined
        const char* playerGroup;          // nullptr: the player has none
        bool service;
        const char* expected;
    };
    // The first case has group B on record but no test defined, so the record has no effect. It
    // shares its result, the normal track, with a group that has no tracks and a player who has no
    // group.
    const Case cases[] = {
        {"no test defined", {}, "B", false, "FullTrack"},
        {"group B", {"A", "B"}, "B", false, "TrackB"},
        {"group A through the service", {"A", "B"}, "A", true, "TrackA"},
        {"a group without tracks", {"A", "B", "C"}, "C", false, "FullTrack"},
        {"no group yet", {"A", "B"}, nullptr, false, "FullTrack"},
    };
    auto* record = PlayerImpl::CurrentPlayer()->Get<Vantorel::ABTestDataStore>();
    for (const Case& c : cases) {
        // The player's record, the two defines and the service outlast a single case. So the
        // record is reset and the defines are overwritten here, and the service is removed at the
        // end of each pass, also when none was added.
        record->Reset();
        if (c.playerGroup) record->SetGroupForTest("T", c.playerGroup);
        Vantorel::ABTestDefines::TestID = c.groups.empty() ? "" : "T";
        Vantorel::ABTestDefines::TESTGROUPS = c.groups;
        if (c.service)
            Vantorel::ServiceManager::GetInstance(true)->AddService(
                std::make_unique<Vantorel::ABTestService>(std::vector<Vantorel::ABTest>{{"T", c.groups}}));
        m.BuildLevel(1);
        EXPECT_EQ(ElementNames().front(), c.expected) << c.name;
        Vantorel::ServiceManager::GetInstance(true)->RemoveService<Vantorel::ABTestService>();
    }
}

TEST_F(LevelBuilderTest, FlowEventsRebuildAtTheEndOfTheFrame) {
    LevelManager& m = CreateSceneAndBuild(7);
    ASSERT_EQ(m.LevelNumber(), 7);
    // The level standing is 7 while the counter says 8, which lets the cases tell apart the events
    // that rebuild the standing level from those that read the counter.
    Progress().SetLevelCounter(8);  // as a win leaves it
    struct Case {
        const char* name;
        Vantorel::Patterns::Observer::Callback<>& event;
        int expectedLevel;
    };
    // The first four events build level 7 again although the counter is at 8; the last two move on
    // to the counter's level.
    const Case cases[] = {
        {"OnReplay", Events().OnReplay, 7},   {"OnInGameReplay", Events().OnInGameReplay, 7},
        {"OnRetry", Events().OnRetry, 7},     {"OnReset", Events().OnReset, 7},
        {"OnBackToMenu", Events().OnBackToMenu, 8}, {"OnContinueToNextLevel", Events().OnContinueToNextLevel, 8},
    };
    for (const Case& c : cases) {
        // Each case begins from level 7 because the last two leave level 8 behind. The two frames
        // let the previous scenery go, so the object count taken next is a settled one.
        m.BuildLevel(7);
        env.RunFrames(2);
        const std::size_t objects = env.engine->ObjectCount();
        // The call takes the old level down right away, but the new one stands only after a frame
        // has run. Between the two the list of elements is empty.
        c.event.Call(nullptr);
        EXPECT_TRUE(m.ActiveLevelElements().empty()) << c.name << ": torn down at once";
        env.RunFrames(1);
        EXPECT_EQ(m.LevelNumber(), c.expectedLevel) << c.name;
        EXPECT_EQ(ElementNames().front(), fmt::format("Track{:02d}", c.expectedLevel)) << c.name;
        env.RunFrames(1);  // scenery of other environments leaves after its first tick
        // Equal counts can be expected only when the same level is built again; level 8 may need a
        // different number of objects.
        if (c.expectedLevel == 7) {
            EXPECT_EQ(env.engine->ObjectCount(), objects) << c.name << ": the old level is gone";
        }
    }
}

TEST_F(LevelBuilderTest, AReplayedGeneratedLevelIsTheSameLevel) {
    LevelManager& m = CreateSceneAndBuild(25);
    // What the draws decided is noted before the replay, so it can be compared after the level has
    // been torn down and built anew.
    const auto names = ElementNames();
    const Vec3 car = CarTransform().Position();
    const int colour = colors->LastProfileIndex();
    const auto environment = GameEnvironmentManager::ActiveEnvironment();
    Progress().SetLevelCounter(26);
    Events().OnReplay.Call(nullptr);
    Events().OnContinueToNextLevel.Call(nullptr);  // a second request in the same frame wins alone
    Events().OnReplay.Call(nullptr);
    // Three requests came before this frame, for levels 25, 26 and 25. The last one decides, so
    // level 25 stands although the counter is at 26.
    env.RunFrames(1);
    EXPECT_EQ(m.LevelNumber(), 25);
    EXPECT_EQ(ElementNames(), names);
    // Compared exactly, without a tolerance: the same seed has to repeat the same draws and so the
    // same arithmetic.
    EXPECT_EQ(CarTransform().Position(), car);
    EXPECT_EQ(colors->LastProfileIndex(), colour);
    EXPECT_EQ(GameEnvironmentManager::ActiveEnvironment(), environment);
    // The car and the splat manager were made anew, so camera, car and splat manager have to be
    // linked to the new objects. A link kept from before the rebuild would point at a destroyed
    // one.
    EXPECT_EQ(camera->ElementToFollow(), m.Car()->GetRigidbody());
    EXPECT_EQ(m.Car()->GetSplatManager(), m.CurrentSplatManager());
    EXPECT_EQ(m.CurrentSplatManager()->GetLevelManager(), &m);
    EXPECT_EQ(m.CurrentSplatManager()->PaintBalls().size(), m.CurrentPaintBalls().size());
}

TEST_F(LevelBuilderTest, ConnectorLayoutOnlyWithConnectorsAndAFootprint) {
    struct Case {
        const char* name;
        bool connectors;
        engine::Vec2 size;
        float firstX, firstZ;
        std::size_t pieces;
    };
    // With connectors the first module moves out from 3 to 4.5, by half the connector length of 3,
    // and the loop has eight pieces. A missing set, zero length or zero width each gives the plain
    // layout of four modules.
    const Case cases[] = {
        {"connectors", true, {3, 6}, -4.5f, 4.5f, 8},
        {"no connectors", false, {3, 6}, -3, 3, 4},
        {"zero length", true, {0, 6}, -3, 3, 4},
        {"zero width", true, {3, 0}, -3, 3, 4},
    };
    LevelManager& m = CreateSceneAndBuild(1);
    for (const Case& c : cases) {
        m._trackConnectors = c.connectors ? Connectors() : std::vector<engine::TemplateRef>{};
        m._trackConnectorSize = c.size;
        m.BuildLevel(30);
        const auto& first = *m.ActiveLevelElements().front();
        EXPECT_EQ(first.GetTransform().Position().x, c.firstX) << c.name;
        EXPECT_EQ(first.GetTransform().Position().z, c.firstZ) << c.name;
        // The border follows the track pieces, so its index equals their number: 8 with
        // connectors, 4 without.
        EXPECT_EQ(ElementNames()[c.pieces], "Border") << c.name;
    }
}

// The tracks the plans may name are read with the first level: a later level's track builds
// and plans from what was read then, even once its file is gone.
TEST_F(LevelBuilderTest, EveryAuthoredTrackIsReadWithTheFirstLevel) {
    LevelManager& m = CreateSceneAndBuild(1);
    // The file goes after level 1 has been built, so level 5 can come only from what was read by
    // then. Reading it on demand would fail, log its name and end in a generated loop.
    std::filesystem::remove(std::filesystem::path(env.engine->AssetRoot()) / "templates" / "Tracks" / "Full" / "Track05.json");
    env.log.Clear();
    m.BuildLevel(5);
    EXPECT_EQ(ElementNames().front(), "Track05");
    EXPECT_FALSE(manager->CurrentPaintBalls().empty());
    EXPECT_EQ(env.log.Count("Track05"), 0);
}

TEST_F(LevelBuilderTest, BadTemplatesLogTheFileAndFallBack) {
    // The first file breaks off after a key and is not valid JSON; the second parses but names a
    // component type that does not exist.
    WriteTemplate("Test/Malformed.json", "{ \"name\": ");
    WriteTemplate("Test/UnknownComponent.json", R"({"name": "X", "components": [{"type": "NoSuchThing"}]})");
    struct Case {
        const char* name;
        const char* track;       // authored track of level 1
        bool extraBadModule;     // a module file that does not exist joins the set
        const char* fileInLog;   // the one line naming the file
    };
    const Case cases[] = {
        {"missing track", "Tracks/Full/Missing.json", false, "Missing.json"},
        {"malformed track", "Test/Malformed.json", false, "Malformed.json"},
        {"unknown component", "Test/UnknownComponent.json", false, "UnknownComponent.json"},
        {"missing module", "Tracks/Full/Track01.json", true, "Gone.json"},
    };
    for (const Case& c : cases) {
        LevelFixture* self = this;
        env.log.Clear();
        // A module matters only for a generated level, so that case builds level 20, far beyond
        // its single authored track. The others build level 1, where the bad track itself is asked
        // for.
        Progress().SetLevelCounter(c.extraBadModule ? 20 : 1);
        // Null on the first pass. Later the previous scene has to go at once, not at the end of a
        // frame, because the next one is created right after it.
        engine::Object* scene = env.engine->FindObject("Game");
        if (scene) env.engine->DestroyImmediate(*scene);
        CreateScene([&](LevelManager& lm) {
            lm._fullTracks = {self->Ref(c.track)};
            if (c.extraBadModule) lm._trackModules.push_back(self->Ref("Tracks/Modules/Gone.json"));
        });
        env.RunFrames(1);
        // Exactly one line: the bad file is reported, and not again for each time the plan might
        // use it.
        EXPECT_EQ(env.log.Count(c.fileInLog), 1) << c.name;
        const auto names = ElementNames();
        EXPECT_EQ(names.front().rfind("Module_", 0), 0u) << c.name << ": a generated loop instead";
        EXPECT_EQ(std::count(names.begin(), names.end(), "Border"), 1) << c.name;
        // Shows that the fallback is a full loop: eight pieces with at least three balls each give
        // 24 or more.
        EXPECT_GE(manager->CurrentPaintBalls().size(), 20u) << c.name;
    }
}

TEST_F(LevelBuilderTest, NothingToBuildIsLoggedAndTheLevelStillStands) {
    Progress().SetLevelCounter(3);
    LevelManager& m = CreateScene([&](LevelManager& lm) {
        lm._fullTracks.clear();
        lm._trackConnectors.clear();
        // The one module named has no file, so the set is empty once loading has failed and no
        // loop can be planned.
        lm._trackModules = {Ref("Tracks/Modules/Gone.json")};
    });
    env.RunFrames(2);
    // Counted after two frames, so the message comes once per build and not on each frame. The car
    // and its helpers are still placed, but no border is.
    EXPECT_EQ(env.log.Count("Level 3: the track modules cannot close a loop; the level has no track"), 1);
    EXPECT_EQ(ElementNames(), (std::vector<std::string>{"Ground", "Car", "SplatManager", "SplatCameraRig"}));
    EXPECT_TRUE(m.CurrentPaintBalls().empty());
}

TEST_F(LevelBuilderTest, ADestroyedBuilderLeavesTheEventsAlone) {
    LevelManager& m = CreateSceneAndBuild(2);
    env.engine->Destroy(m.GetObject());
    // This frame completes the destruction, so the events raised next find no builder listening.
    env.RunFrames(1);
    Events().OnReplay.Call(nullptr);
    Events().OnBackToMenu.Call(nullptr);
    // The count is taken after the events and again two frames later. A handler or a pending
    // rebuild left behind would add the objects of a new level in between.
    const std::size_t objects = env.engine->ObjectCount();
    env.RunFrames(2);
    EXPECT_EQ(env.engine->ObjectCount(), objects);
}

}  // namespace
