// The framework's environment choice and the pieces that follow it.
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "gameplay/colors/EnvironmentManager.h"
#include "gameplay/colors/IncludeForEnvironment.h"
#include "gameplay/level/SharedRandom.h"

#include <gtest/gtest.h>

namespace {

using Vantorel::EnvironmentManager;
using Env = EnvironmentManager::Environments;
using Strategy = EnvironmentManager::SelectionStrategy;

// Owns a bare engine with one manager and counts its change events. The event is reached through a
// static function and so is not tied to this engine. The subscription is declared last and is
// therefore destroyed first, while the rest of the fixture is still alive.
class FrameworkEnvironmentTest : public ::testing::Test {
public:
    void OnChanged(Vantorel::Patterns::Observer::CallbackData*) { ++changes; }

protected:
    FrameworkEnvironmentTest() {
        manager = &engine.CreateObject("Environments").AddComponent<EnvironmentManager>();
        changedSubscription = EnvironmentManager::OnEnvironmentChanged().Subscribe<&FrameworkEnvironmentTest::OnChanged>(this);
    }
    // Sets the active environment through a bespoke entry, as a known starting point.
    void Force(Env environment) {
        // A bespoke entry for level 0 wins over the strategy, but it is ignored when no
        // environment is active, so this has to be called before a test empties the active set.
        // The choice is also announced and raises the change count.
        manager->_bespokeEnvironments = {environment};
        manager->ChooseEnvironment(0);
        // Left in place, the entry would also decide every later choice for level 0.
        manager->_bespokeEnvironments.clear();
    }

    engine::Engine engine;
    EnvironmentManager* manager = nullptr;
    int changes = 0;
    engine::Subscription changedSubscription;
};

TEST_F(FrameworkEnvironmentTest, StrategiesPickAmongTheActiveEnvironmentsInOrder) {
    // Cycle takes the level modulo the three active environments. Chunk cycles count from level 1:
    // with a size of 2, levels 1 and 2 share the first environment and level 3 begins the second.
    // Level 0 falls in the chunk before the first and wraps round to the last, Environment5.
    const struct {
        Strategy strategy;
        std::int32_t level;
        Env expected;
    } rows[] = {
        {Strategy::Cycle, 0, Env::Environment2},       {Strategy::Cycle, 1, Env::Environment3},
        {Strategy::Cycle, 2, Env::Environment5},       {Strategy::Cycle, 3, Env::Environment2},
        {Strategy::ChunkCycles, 0, Env::Environment5}, {Strategy::ChunkCycles, 1, Env::Environment2},
        {Strategy::ChunkCycles, 2, Env::Environment2}, {Strategy::ChunkCycles, 3, Env::Environment3},
    };
    manager->_activeEnvironments = Env::Environment2 | Env::Environment3 | Env::Environment5;
    manager->_chunkCycleSize = 2;
    for (const auto& row : rows) {
        manager->_selectionStrategy = row.strategy;
        manager->ChooseEnvironment(row.level);
        EXPECT_EQ(EnvironmentManager::ActiveEnvironment(), row.expected)
            << "strategy " << static_cast<int>(row.strategy) << " level " << row.level;
    }
    // Chunk levels 1 and 2 both give Environment2, so a choice that changes nothing is announced
    // as well.
    EXPECT_EQ(changes, 8) << "every choice is announced";
}

TEST_F(FrameworkEnvironmentTest, SeededChoicesRepeatForASeedAndBespokeEntriesComeFirst) {
    manager->_activeEnvironments = Env::Environment1 | Env::Environment2 | Env::Environment3 | Env::Environment4;
    manager->_selectionStrategy = Strategy::SeededRandom;
    Vantorel::SharedRandom::Instance().SetSeed(41);
    manager->ChooseEnvironment(7);
    const Env first = EnvironmentManager::ActiveEnvironment();
    // The first choice may have moved the shared generator on, so the same seed is set again
    // before the choice is repeated.
    Vantorel::SharedRandom::Instance().SetSeed(41);
    manager->ChooseEnvironment(7);
    EXPECT_EQ(EnvironmentManager::ActiveEnvironment(), first);
    manager->_bespokeEnvironments = {Env::Environment5};
    manager->ChooseEnvironment(0);
    EXPECT_EQ(EnvironmentManager::ActiveEnvironment(), Env::Environment5) << "even when it is not active";
}

TEST_F(FrameworkEnvironmentTest, NoCandidatesChangesNothingAndSaysNothing) {
    Force(Env::Environment3);
    // Force has just announced a change of its own, which must not count against the check below.
    changes = 0;
    manager->_activeEnvironments = 0;
    // The bespoke entry shows that an empty active set stops the choice before bespoke levels are
    // looked at.
    manager->_bespokeEnvironments = {Env::Environment1};
    manager->ChooseEnvironment(0);
    EXPECT_EQ(EnvironmentManager::ActiveEnvironment(), Env::Environment3);
    EXPECT_EQ(changes, 0);
}

TEST_F(FrameworkEnvironmentTest, PiecesShowHideOrGoWithEachChange) {
    Force(Env::Environment1);
    // The flags are set after the component is added but before any frame runs, in time for the
    // rule that a piece applies ahead of its first tick.
    const auto piece = [&](const char* name, std::int32_t flags, bool destroy) -> engine::Object& {
        engine::Object& object = engine.CreateObject(name);
        auto& include = object.AddComponent<Vantorel::IncludeForEnvironment>();
        include._includeForEnvironments = flags;
        include._destroyObject = destroy;
        return object;
    };
    engine::Object& both = piece("Both", Env::Environment1 | Env::Environment2, false);
    engine::Object& hides = piece("Hides", Env::Environment1, false);
    // Held by handle because this object is going to be destroyed. A handle then tests as false,
    // where a reference would dangle.
    engine::Handle<engine::Object> goes = &piece("Goes", Env::Environment1, true);
    engine::Object& later = piece("Later", Env::Environment2, false);
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(both.ActiveSelf() && hides.ActiveSelf() && goes);
    EXPECT_FALSE(later.ActiveSelf()) << "before its first tick it applies the rule once";

    Force(Env::Environment2);
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(both.ActiveSelf());
    EXPECT_FALSE(hides.ActiveSelf());
    EXPECT_FALSE(goes) << "destroyed, not hidden";
    EXPECT_TRUE(later.ActiveSelf()) << "a hidden piece still follows the changes";

    engine.Destroy(later);
    engine.RunFrame(1.0f / 60.0f);
    Force(Env::Environment1);  // a destroyed piece has let go of the callback
    // No frame has run since the change, so the piece is shown again from within the callback
    // itself.
    EXPECT_TRUE(hides.ActiveSelf());
}

}  // namespace
