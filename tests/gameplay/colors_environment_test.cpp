/*
 * Checks how a level's environment is chosen and how the scenery follows that choice. A manager's
 * rule and the level index go through the static Choose, which may draw from the level's sequence,
 * and ChooseEnvironment then stores the result as the static active environment. Scenery reads
 * that value when it comes to life, so a test has to set it before it instantiates the ground.
 * Since the value is shared by all managers, a choice made through one stays in force when the
 * next is created.
 */
#include "level_test_fixture.h"

#include "gameplay/colors/GameIncludeForEnvironment.h"
#include "gameplay/level/GeneralRandomIndices.h"
#include "gameplay/level/SharedRandom.h"
#include "index_sources.h"

namespace {

using Env = GameEnvironmentManager;
using Strategy = GameEnvironmentManager::SelectionStrategy;

class EnvironmentTest : public LevelFixture {
protected:
    // Adds a new manager on each call and leaves the earlier ones in place, so a test can hold
    // several with different settings.
    GameEnvironmentManager& Manager(std::int32_t active, Strategy strategy, std::vector<Env::Environments> bespoke = {}) {
        auto& m = env.engine->CreateObject("Environments").AddComponent<GameEnvironmentManager>();
        m._activeEnvironments = active;
        m._selectionStrategy = strategy;
        m._bespokeEnvironments = std::move(bespoke);
        return m;
    }
    // As a build does: the rule chooses (drawing from the level's sequence) and the manager
    // takes the choice.
    void Choose(GameEnvironmentManager& m, std::int32_t level) {
        m.ChooseEnvironment(level, GameEnvironmentManager::Choose(m.Rule(), level, sequence, general));
    }
    // Records the range of each draw made from the level's sequence, which lets a test check how
    // many draws a choice took and over how many candidates.
    RecordedSequence sequence;
    GeneralRandomIndices general;
};

TEST_F(EnvironmentTest, StrategiesChooseAsConfigured) {
    struct Case {
        const char* name;
        std::int32_t active;
        Strategy strategy;
        std::vector<Env::Environments> bespoke;
        std::vector<std::pair<std::int32_t, Env::Environments>> levels;  // (level index, choice)
    };
    // Cycle takes the level index modulo the number of candidates, so with two of them index 3
    // gives the second. Bespoke levels are not subtracted: after three of them index 3 still gives
    // SchoolDesk, where counting afresh from 0 would give Desert. Chunk cycles keep one
    // environment for five levels, so indices 0 to 4 give the first, 5 to 9 the second, and 10
    // wraps back to the first.
    const Case cases[] = {
        {"bespoke first, then the strategy", Env::Desert | Env::SchoolDesk, Strategy::Cycle,
         {Env::PalmTrees, Env::AbstractWhite, Env::PalmTrees},
         {{0, Env::PalmTrees}, {1, Env::AbstractWhite}, {2, Env::PalmTrees}, {3, Env::SchoolDesk}}},
        {"cycle", Env::Desert | Env::SchoolDesk, Strategy::Cycle, {}, {{3, Env::SchoolDesk}, {4, Env::Desert}, {5, Env::SchoolDesk}}},
        {"chunk cycles", Env::PalmTrees | Env::AbstractWhite, Strategy::ChunkCycles, {},
         {{0, Env::PalmTrees}, {4, Env::PalmTrees}, {5, Env::AbstractWhite}, {9, Env::AbstractWhite}, {10, Env::PalmTrees}, {14, Env::PalmTrees}}},
    };
    for (const Case& c : cases) {
        GameEnvironmentManager& m = Manager(c.active, c.strategy, c.bespoke);
        for (const auto& [level, expected] : c.levels) {
            Choose(m, level);
            EXPECT_EQ(Env::ActiveEnvironment(), expected) << c.name << " level index " << level;
        }
    }
}

TEST_F(EnvironmentTest, SeededChoiceTakesOneDrawOfTheLevelsSequence) {
    GameEnvironmentManager& m = Manager(Env::PalmTrees | Env::Desert | Env::SchoolDesk, Strategy::SeededRandom);
    // The candidates in the order the draw indexes them. AbstractWhite is not active and so takes
    // up no place.
    const Env::Environments order[] = {Env::PalmTrees, Env::Desert, Env::SchoolDesk};
    auto& random = Vantorel::SharedRandom::Instance();
    for (std::int32_t seed : {0, 1, 2, 3, 4, 5, 6, 41}) {
        random.SetSeed(seed);
        sequence.counts.clear();
        Choose(m, seed);
        EXPECT_EQ(sequence.counts, std::vector<std::int32_t>{3}) << "exactly one draw over the candidates";
        // Seeding again rewinds the generator, so the next draw repeats the one the choice took.
        // The upper bound is exclusive, which keeps the index within the three entries.
        random.SetSeed(seed);
        EXPECT_EQ(Env::ActiveEnvironment(), order[random.GetRandomInt(0, 3)]) << seed;
    }
    // No candidate still takes its draw, so the level's later draws do not move.
    GameEnvironmentManager& none = Manager(0, Strategy::SeededRandom);
    sequence.counts.clear();
    Choose(none, 20);
    // The recorded range is 0, one draw over no candidates, which is different from an empty list.
    EXPECT_EQ(sequence.counts, std::vector<std::int32_t>{0});
    // Bespoke levels and the other strategies take none.
    sequence.counts.clear();
    for (Strategy s : {Strategy::Random, Strategy::Cycle, Strategy::ChunkCycles}) Choose(Manager(Env::Desert, s), 20);
    // Level index 0 is covered by the bespoke entry, so even the seeded strategy must leave the
    // sequence alone.
    Choose(Manager(Env::Desert, Strategy::SeededRandom, {Env::PalmTrees}), 0);
    EXPECT_TRUE(sequence.counts.empty());
}

TEST_F(EnvironmentTest, RandomPicksACandidateAndNoCandidateKeepsTheChoice) {
    GameEnvironmentManager& m = Manager(Env::Desert | Env::SchoolDesk, Strategy::Random);
    for (int i = 0; i < 20; ++i) {
        Choose(m, 100 + i);
        // The result of an unseeded choice cannot be predicted, so each of the 20 tries is checked
        // just for being one of the candidates.
        EXPECT_TRUE(Env::ActiveEnvironment() == Env::Desert || Env::ActiveEnvironment() == Env::SchoolDesk);
    }
    Env::SetActiveEnvironment(Env::Desert);
    for (Strategy s : {Strategy::Random, Strategy::SeededRandom, Strategy::Cycle, Strategy::ChunkCycles, static_cast<Strategy>(9)}) {
        // The unknown strategy 9 gets a candidate, so there the strategy itself is what prevents a
        // choice. The known strategies get an empty set instead.
        GameEnvironmentManager& none = Manager(s == static_cast<Strategy>(9) ? Env::PalmTrees : 0, s);
        Choose(none, 7);
        EXPECT_EQ(Env::ActiveEnvironment(), Env::Desert) << static_cast<int>(s);
    }
}

TEST_F(EnvironmentTest, SceneryOfOtherEnvironmentsRemovesItselfBeforeItsFirstTick) {
    struct Case {
        Env::Environments active;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {Env::Desert, {"Desert"}},
        {Env::SchoolDesk, {"SchoolDesk"}},
        {Env::None, {"PalmTrees", "Desert", "AbstractWhite", "SchoolDesk"}},
    };
    for (const Case& c : cases) {
        Env::SetActiveEnvironment(c.active);
        engine::Object* ground = env.engine->Templates().Instantiate("templates/Level/Ground.json");
        ASSERT_NE(ground, nullptr);
        env.RunFrames(1);
        std::vector<std::string> kept;
        // Children without the component belong to no environment and are left out of the
        // comparison. The rest are listed in child order, so the expected names have to follow it
        // too.
        for (engine::Object* child : ground->Children())
            if (child->GetComponent<GameIncludeForEnvironment>()) kept.emplace_back(child->Name());
        EXPECT_EQ(kept, c.kept) << static_cast<int>(c.active);
        env.engine->Destroy(*ground);
        env.RunFrames(1);
    }
}

// The props of every environment are parsed with the first level that has them, shown or
// not: a later level in another environment makes its props from what was parsed then.
TEST_F(EnvironmentTest, ThePropsOfEnvironmentsNotShownAreParsedWithTheFirstLevel) {
    Env::SetActiveEnvironment(Env::Desert);
    engine::Object* ground = env.engine->Templates().Instantiate("templates/Level/Ground.json");
    ASSERT_NE(ground, nullptr);
    env.RunFrames(1);
    const std::filesystem::path prop =
        std::filesystem::path(env.engine->AssetRoot()) / "templates" / "Environments" / "Props" / "PencilStanding.json";
    // With the file gone, the template can come only from what was parsed earlier. The assertion
    // also proves that the file was there to begin with.
    ASSERT_TRUE(std::filesystem::remove(prop));
    env.log.Clear();
    EXPECT_NE(env.engine->Templates().Instantiate("templates/Environments/Props/PencilStanding.json"), nullptr)
        << "the school desk's prop was parsed while the desert showed";
    EXPECT_EQ(env.log.Count("PencilStanding"), 0);
}

TEST_F(EnvironmentTest, TheSameLevelGetsTheSameEnvironmentWhenSeeded) {
    LevelManager& m = CreateSceneAndBuild(30);
    environments->_selectionStrategy = Strategy::SeededRandom;
    m.BuildLevel(31);
    const Env::Environments first = Env::ActiveEnvironment();
    // Another level is built in between, so that the last check compares a fresh choice for 31
    // with the first one and not a value that was simply left standing.
    m.BuildLevel(32);
    m.BuildLevel(31);
    EXPECT_EQ(Env::ActiveEnvironment(), first);
}

}  // namespace
