// The desktop back ends write each event's row into a kept buffer: the rows are the texts the
// event maps dumped, and an event after the first allocates nothing.
#include "AnalyticsTestEnvironment.h"

#include "analytics/backends/AnalyticsBackends.h"
#include "bootstrap/AppFoundation.h"
#include "consent/GdprManager.h"
#include "foundation/events/GameEventService.h"
#include "gameplay/flow/GameManager.h"
#include "platform/attribution/DesktopAttribution.h"
#include "platform/social/DesktopSocial.h"

#include "engine/core/Log.h"
#include "support/CountingAllocator.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

std::vector<std::string> StoredBodies(const std::filesystem::path& file) {
    std::vector<std::string> bodies;
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT body FROM events ORDER BY id", -1, &statement, nullptr) == SQLITE_OK)
        while (sqlite3_step(statement) == SQLITE_ROW)
            bodies.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return bodies;
}

// The allocations the calling thread makes in `run`.
template <class Run>
std::size_t AllocationsOf(Run run) {
    const std::size_t before = test::ThreadAllocationCount();
    run();
    return test::ThreadAllocationCount() - before;
}

class EventRowTest : public ::testing::Test {
protected:
    platform::DesktopClientOptions Options() const {
        platform::DesktopClientOptions options;
        options.dataFolder = folder.Path();  // no intake: the rows stay in the outbox
        options.appId = "123";
        options.token = "client-token";
        return options;
    }

    test::TemporaryFolder folder;
    engine::MemoryLogSink log;
};

TEST_F(EventRowTest, AttributionRowsAreTheSortedMapsTextAndASecondEventAllocatesNothing) {
    auto adjust = platform::CreateDesktopAttribution(Options());
    adjust->Start({.appToken = "abcdefabcdef", .production = false});
    const std::vector<std::string> tokens = {"tok000", "tok001", "t\"o\\k\xC3\xA9\n"};
    adjust->TrackEvent(tokens[0]);
    adjust->Pump();  // a frame commits what its events buffered
    EXPECT_EQ(AllocationsOf([&] { adjust->TrackEvent(tokens[1]); }), 0u);
    adjust->TrackEvent(tokens[2]);
    adjust->Flush();

    const std::vector<std::string> bodies = StoredBodies(folder.Path() / "outbox-adjust.db");
    ASSERT_EQ(bodies.size(), tokens.size());
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const std::string at = nlohmann::json::parse(bodies[i])["created_at_unix"];
        const nlohmann::json row = {{"event_token", tokens[i]}, {"created_at_unix", at}, {"environment", "sandbox"}};
        EXPECT_EQ(bodies[i], row.dump());
    }
}

TEST_F(EventRowTest, SocialRowsAreTheEventMapsTextAndASecondEventAllocatesNothing) {
    auto social = platform::CreateDesktopSocial(Options());
    social->Init([] {});
    social->Pump();
    const auto level = [](int score) {
        return Json{{"score", score}, {"store", "GooglePlay"}, {"session_counter", 3}, {"session_time", 12.5},
                    {"note", "\xC3\xA9\t\"q\""}, {"list", {1, 2.25, "x"}}};
    };
    const std::vector<std::string> keys = {"store", "score", "absent"};
    struct Sent {
        std::string name;
        std::optional<double> valueToSum;
        Json parameters;
        const std::vector<std::string>* keys;
    };
    const std::vector<Sent> sent = {
        {"level_account", std::nullopt, level(1), nullptr},
        {"level_account", std::nullopt, level(2), nullptr},
        {"level_account", std::nullopt, level(3), &keys},
        {"purchase", 4.99, Json{{"item", "coins"}}, nullptr},
        // Named like the event's own members: they take those places, as in a map.
        {"clash", 1.0, Json{{"a", 1}, {"_logTime", "theirs"}, {"_eventName", "renamed"}}, nullptr},
        {"nothing kept", std::nullopt, Json{{"a", 1}}, &keys},
        {"invalid \xFF text", std::nullopt, Json{{"k\xFF", "v\xC3"}}, nullptr},
    };
    const auto send = [&](const Sent& event) {
        if (event.keys)
            social->LogAppEvent(event.name, event.valueToSum, event.parameters, *event.keys);
        else
            social->LogAppEvent(event.name, event.valueToSum, &event.parameters);
    };
    for (std::size_t i = 0; i < sent.size(); ++i) {
        if (i == 1)
            EXPECT_EQ(AllocationsOf([&] { send(sent[i]); }), 0u) << "the same event again";
        else
            send(sent[i]);
        social->Pump();  // a frame commits what its events buffered
    }
    social->Flush();

    const std::vector<std::string> bodies = StoredBodies(folder.Path() / "outbox-facebook.db");
    ASSERT_EQ(bodies.size(), sent.size());
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const Sent& event = sent[i];
        // The map the rows were dumped from: own members, then the parameters kept.
        Json expected = Json::object();
        expected["_eventName"] = event.name;
        expected["_logTime"] = Json::parse(bodies[i])["_logTime"];
        if (event.valueToSum) expected["_valueToSum"] = *event.valueToSum;
        for (auto it = event.parameters.begin(); it != event.parameters.end(); ++it)
            if (!event.keys || std::find(event.keys->begin(), event.keys->end(), it.key()) != event.keys->end())
                expected[it.key()] = it.value();
        EXPECT_EQ(bodies[i], expected.dump(-1, ' ', false, Json::error_handler_t::replace)) << event.name;
    }
}

}  // namespace

namespace {

using Vantorel::GetService;

// A won level through the game's analytics set-up and the real desktop clients (no intakes:
// the rows stay in the outboxes), the level after a warm-up one measured.
TEST(LevelEventsTest, ALevelWonAfterTheFirstAllocatesNothingAndItsSocialRowIsTheMapsText) {
    analytics_test::AnalyticsTestEnvironment env(false);
    util::SetBuildSetting("attribution.appTokenIos", "abcdefabcdef");
    util::SetBuildSetting("social.appId", "42");
    util::SetBuildSetting("social.clientToken", "client-token");
    Vantorel::AppFoundation::ResetForTests();
    GdprManager::AcceptTermsOfService();
    env.engine->CreateObject("GameManager").AddComponent<GameManager>();
    env.RunFrames(2);  // the social SDK answers on a later frame
    auto& events = *GetService<GameEventService>();
    const auto playLevel = [&] {
        events.OnStartGame.Call(nullptr);
        env.RunFrames(1);
        events.OnGameWon.Call(nullptr);
    };
    playLevel();
    env.RunFrames(1);  // the frame commits the rows

    events.OnStartGame.Call(nullptr);
    env.RunFrames(1);
    engine::log::RemoveSink(&env.log);  // the test's sink keeps every line: not the game's
    const std::size_t allocations = AllocationsOf([&] { events.OnGameWon.Call(nullptr); });
    engine::log::AddSink(&env.log);
    EXPECT_EQ(allocations, 0u);
    ASSERT_EQ(Vantorel::StandardAnalytics::RecentEvents().back().name, "level_account_facebook");
    env.RunFrames(1);
    Vantorel::AnalyticsBackends::FlushAll();

    const std::vector<std::string> rows = StoredBodies(env.folder.Path() / "outbox-facebook.db");
    ASSERT_FALSE(rows.empty());
    const Json sent = Json::parse(rows.back());
    Json expected = Json::object();  // the event map made afresh, as the social SDK made it
    expected["_eventName"] = "level_account";
    expected["_logTime"] = sent["_logTime"];
    for (const char* key : {"score", "store", "session_counter", "level_counter"}) expected[key] = sent[key];
    EXPECT_EQ(rows.back(), expected.dump());
    EXPECT_EQ(sent["level_counter"], 3);
    EXPECT_EQ(sent["store"], "GooglePlay");
    Vantorel::AppFoundation::ResetForTests();
}

}  // namespace
