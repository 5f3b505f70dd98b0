// The desktop back ends write each event's row into a kept buffer: the rows are the texts the
// event maps dumped, and an event after the first allocates nothing.
#include "AnalyticsTestEnvironment.h"

#include "analytics/backends/AnalyticsBackends.h"
#include "analytics/router/AnalyticsService.h"
#include "bootstrap/AppFoundation.h"
#include "consent/GdprManager.h"
#include "foundation/events/GameEventService.h"
#include "gameplay/flow/GameManager.h"
#include "platform/attribution/DesktopAttribution.h"
#include "platform/outbox/DeviceId.h"
#include "platform/productanalytics/DesktopProductAnalytics.h"
#include "platform/social/DesktopSocial.h"

#include "engine/core/Log.h"
#include "support/CountingAllocator.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <execinfo.h>

#include <algorithm>
#include <array>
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

// The stack of the first allocation AllocationsOf saw; taken inside operator new, so into fixed storage.
struct FirstAllocation {
    bool taken = false;
    int depth = 0;
    std::array<void*, 32> frames{};
};
FirstAllocation g_first;
void TakeFirstStack(std::size_t) {
    if (g_first.taken) return;
    g_first.taken = true;
    g_first.depth = ::backtrace(g_first.frames.data(), static_cast<int>(g_first.frames.size()));
}
// Written to the error output when a measured call allocated, to find the site.
void PrintFirstStack() {
    if (g_first.taken) ::backtrace_symbols_fd(g_first.frames.data(), g_first.depth, 2);
}

// The allocations the calling thread makes in `run`.
template <class Run>
std::size_t AllocationsOf(Run run) {
    g_first = {};
    test::SetThreadAllocationObserver(&TakeFirstStack);
    const std::size_t before = test::ThreadAllocationCount();
    run();
    const std::size_t made = test::ThreadAllocationCount() - before;
    test::SetThreadAllocationObserver(nullptr);
    return made;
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

TEST_F(EventRowTest, ProductAnalyticsRowsAreTheEventMapsTextAndASecondEventAllocatesNothing) {
    platform::DesktopClientOptions options = Options();
    options.appVersion = "1.2 \"beta\"";
    auto amplitude = platform::CreateDesktopProductAnalytics(options);
    amplitude->Initialize("0123456789abcdef0123456789abcdef");
    Json user = {{"store", "GooglePlay"}, {"furthest_level", 3}, {"note", "\xC3\xA9\t\"q\""}};
    amplitude->SetUserProperties(user);
    const auto level = [](int id) {
        return Json{{"level_id", id}, {"score", 0}, {"outcome", "won"}, {"replay", false}, {"session_time", 12.5},
                    {"list", {1, "x", {{"k", nullptr}}}}};
    };
    const std::vector<std::string> keys = {"outcome", "level_id", "absent"};
    struct Sent {
        std::string name;
        Json properties;
        const std::vector<std::string>* keys = nullptr;
        std::string userId;           // set before the event when not empty
        Json userChange = Json();     // user properties set before the event when an object
    };
    const std::vector<Sent> sent = {
        {"level_account", level(1)},
        {"level_account", level(2)},  // the same event again: measured
        {"level_account", level(3), &keys},
        {"level_account", level(4), &keys, "me\"@example\\", Json{{"furthest_level", 5}, {"new", "n"}}},
        {"nothing kept", Json{{"a", 1}}, &keys},
        {"not a map", Json("text")},
        {"not a map, filtered", Json::array({1, 2}), &keys},
        {"invalid \xFF text", Json{{"k\xFF", "v\xC3"}}},
    };
    std::vector<Json> users;  // the user properties each event was sent with
    for (std::size_t i = 0; i < sent.size(); ++i) {
        const Sent& event = sent[i];
        if (!event.userId.empty()) amplitude->SetUserId(event.userId);
        if (event.userChange.is_object()) {
            amplitude->SetUserProperties(event.userChange);
            for (auto it = event.userChange.begin(); it != event.userChange.end(); ++it) user[it.key()] = it.value();
        }
        users.push_back(user);
        const auto log = [&] {
            if (event.keys)
                amplitude->LogEvent(event.name, event.properties, *event.keys);
            else
                amplitude->LogEvent(event.name, event.properties);
        };
        if (i == 1)
            EXPECT_EQ(AllocationsOf(log), 0u) << "the same event again";
        else
            log();
        amplitude->Pump();  // a frame commits what its events buffered
    }
    amplitude->Flush();

    const std::vector<std::string> bodies = StoredBodies(folder.Path() / "outbox-amplitude.db");
    ASSERT_EQ(bodies.size(), sent.size());
    std::string userId;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const Sent& event = sent[i];
        if (!event.userId.empty()) userId = event.userId;
        const Json stored = Json::parse(bodies[i], nullptr, false);
        ASSERT_TRUE(stored.is_object()) << bodies[i];
        // The map the rows were dumped from, member by member as the client made it.
        Json expected = Json::object();
        expected["event_type"] = event.name;
        expected["device_id"] = platform::AnalyticsDeviceId(folder.Path());
        if (!userId.empty()) expected["user_id"] = userId;
        for (const char* key : {"time", "insert_id", "session_id"}) expected[key] = stored[key];
        expected["event_id"] = i + 1;
        expected["platform"] = "Desktop";
        expected["os_name"] = "linux";
        expected["app_version"] = options.appVersion;
        Json properties = Json::object();
        if (event.properties.is_object())
            for (auto it = event.properties.begin(); it != event.properties.end(); ++it)
                if (!event.keys || std::find(event.keys->begin(), event.keys->end(), it.key()) != event.keys->end())
                    properties[it.key()] = it.value();
        expected["event_properties"] = properties;
        expected["user_properties"] = users[i];
        EXPECT_EQ(bodies[i], expected.dump(-1, ' ', false, Json::error_handler_t::replace)) << event.name;
    }
}

}  // namespace

namespace {

using Vantorel::GetService;

// The game's analytics set-up with the real desktop clients and no intakes (the rows stay in
// the outboxes); with `productAnalytics`, that route has a key and the kill switch answered "ALL".
void StartGameAnalytics(analytics_test::AnalyticsTestEnvironment& env, bool productAnalytics) {
    for (const char* url : {"analytics.amplitudeUploadUrl", "attribution.eventUrl", "social.activitiesUrlTemplate"})
        util::SetBuildSetting(url, "");
    util::SetBuildSetting("attribution.appTokenIos", "abcdefabcdef");
    util::SetBuildSetting("social.appId", "42");
    util::SetBuildSetting("social.clientToken", "client-token");
    if (productAnalytics)
        for (const char* key : {"analytics.amplitudeApiKeyDevelopment", "analytics.amplitudeApiKeyRelease"})
            util::SetBuildSetting(key, "0123456789abcdef0123456789abcdef");
    Vantorel::AppFoundation::ResetForTests();
    GdprManager::AcceptTermsOfService();
    env.engine->CreateObject("GameManager").AddComponent<GameManager>();
    env.RunFrames(2);  // the social SDK answers on a later frame
    if (productAnalytics) GetService<Vantorel::AnalyticsService>()->OnKillSwitchRequestFinished(Vantorel::TrackingOption::eAll);
}

// A won level through the game's analytics set-up, the level after a warm-up one measured.
TEST(LevelEventsTest, ALevelWonAfterTheFirstAllocatesNothingAndItsSocialRowIsTheMapsText) {
    analytics_test::AnalyticsTestEnvironment env(false);
    StartGameAnalytics(env, false);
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

// The same with the product-analytics route on: the user properties, the super properties, the
// sampling and that back end's row.
TEST(LevelEventsTest, WithProductAnalyticsOnALevelStartedAndWonAfterTheFirstAllocatesNothing) {
    analytics_test::AnalyticsTestEnvironment env(false);
    StartGameAnalytics(env, true);
    auto& events = *GetService<GameEventService>();
    for (int level = 0; level < 2; ++level) {
        engine::log::RemoveSink(&env.log);  // the test's sink keeps every line: not the game's
        const std::size_t started = AllocationsOf([&] { events.OnStartGame.Call(nullptr); });
        env.RunFrames(1);
        const std::size_t won = AllocationsOf([&] { events.OnGameWon.Call(nullptr); });
        engine::log::AddSink(&env.log);
        if (level == 1) {  // after the warm-up
            EXPECT_EQ(started, 0u);
            EXPECT_EQ(won, 0u);
            if (won) PrintFirstStack();
        }
        env.RunFrames(1);  // the frame commits the rows
    }
    EXPECT_EQ(GetService<Vantorel::AnalyticsService>()->LastRoute().amplitude, Vantorel::AnalyticsRoute::Amplitude::eSkipped)
        << "the social twin does not go there";
    Vantorel::AnalyticsBackends::FlushAll();
    const std::vector<std::string> rows = StoredBodies(env.folder.Path() / "outbox-amplitude.db");
    ASSERT_GE(rows.size(), 2u);
    const Json account = Json::parse(rows.back());
    EXPECT_EQ(account["event_type"], "level_account");
    EXPECT_EQ(account["event_properties"].dump(),
              R"({"level_id":2,"score":0,"point_score":0,"outcome":"won","replay":false,"attempts":2})");
    EXPECT_EQ(account["user_properties"]["furthest_level"], 2);
    EXPECT_EQ(account["user_properties"]["game_id"], "Tumbleroo");
    Vantorel::AppFoundation::ResetForTests();
}

}  // namespace
