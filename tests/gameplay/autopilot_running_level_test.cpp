// A whole level as the player lives it, headless: the flow's events in order, the progress
// record afterwards, and no heap allocation in the frames of the drive itself.
#include "level_test_fixture.h"

#include "engine/input/Input.h"
#include "gameplay/autopilot/Autopilot.h"
#include "consent/GdprManager.h"
#include "gameplay/flow/GameManager.h"
#include "support/CountingAllocator.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class RunningLevelTest : public LevelFixture {
protected:
    using Delegate = Vantorel::Patterns::Observer::Callback<>::Delegate;

    void Record(Vantorel::Patterns::Observer::Callback<>& event, const char* name) {
        event.Add(Delegate([this, name](Vantorel::Patterns::Observer::CallbackData*) { events.push_back(name); }));
    }

    std::vector<std::string> events;
};

TEST_F(RunningLevelTest, LevelOnePlaysThroughTheFlowWithoutAllocatingWhileDriving) {
    GdprManager::AcceptTermsOfService();
    engine::Input& input = env.Input();
    Progress().SetLevelCounter(1);
    env.engine->CreateObject("GameManager").AddComponent<GameManager>();
    LevelManager& levels = CreateScene([](LevelManager& manager) { manager._carTemplate = Ref("Car/Car.json"); });
    env.RunFrames(2);  // the level is built at the end of the first frame; the car ticks in the next
    ASSERT_NE(levels.Car(), nullptr);

    auto& hub = Events();
    Record(hub.OnStartGame, "OnStartGame");
    Record(hub.OnMotorStarted, "OnMotorStarted");
    Record(hub.OnGameWon, "OnGameWon");
    int scoreUpdates = 0;
    hub.OnScoreUpdated.Add(Vantorel::Patterns::Observer::Callback<IntCallbackData>::Delegate(
        [&scoreUpdates](IntCallbackData*) { ++scoreUpdates; }));

    // A human driver: its mistakes are drawn from fixed buffers, so they allocate nothing either.
    Autopilot::Settings driver;
    driver.skill = 0.5f;
    Autopilot pilot(driver);
    pilot.Plan(levels.CurrentPaintBalls(), *levels.Car(), 1);
    hub.OnStartGame.Call(nullptr);

    const auto drive = [&](int frames) {
        for (int i = 0; i < frames && std::find(events.begin(), events.end(), "OnGameWon") == events.end(); ++i) {
            pilot.Update(*levels.Car(), input);
            env.engine->RunFrame(GameTestEnvironment::kFrame);
        }
    };
    drive(120);  // the motor starts, the first balls burst, pools and lists reach their size
    ASSERT_NE(std::find(events.begin(), events.end(), "OnMotorStarted"), events.end());
    {
        // The fixture's log sink keeps a copy of every line; the game's sinks write through.
        engine::log::RemoveSink(&env.log);
        test::AllocationScope scope;
        drive(600);
        const std::size_t allocations = scope.Count();
        engine::log::AddSink(&env.log);
        EXPECT_EQ(allocations, 0u) << "ten seconds of driving, bursting, perfect stages and scoring";
    }
    drive(60 * 90);

    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "OnStartGame");
    EXPECT_EQ(events[1], "OnMotorStarted");
    EXPECT_EQ(events.back(), "OnGameWon");
    EXPECT_EQ(std::count(events.begin(), events.end(), "OnGameWon"), 1);
    EXPECT_GT(scoreUpdates, 0);
    EXPECT_EQ(Progress().LevelCounter(), 2) << "the flow advanced the level";
    EXPECT_EQ(Progress().LevelAttempts(), 1);
    EXPECT_GT(Progress().LastScore(), 0);
    EXPECT_EQ(Progress().HighScore(), Progress().LastScore());
    EXPECT_NE(env.store.GetString("pds").find("\"lc\":2"), std::string::npos) << env.store.GetString("pds");
}

}  // namespace
