// The game's analytics through the real desktop clients to stand-in intakes on 127.0.0.1: a
// level played in process, and a game binary killed between tracking and upload.
#include "AnalyticsTestEnvironment.h"
#include "LocalHttpServer.h"

#include "analytics/router/AnalyticsService.h"
#include "bootstrap/AppFoundation.h"
#include "consent/GdprManager.h"
#include "data/ProgressDataStore.h"
#include "foundation/events/GameEventService.h"
#include "gameplay/flow/GameManager.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

// posix_spawn takes the environment as an argument; passing this one gives the game the same
// variables as the test process.
extern char** environ;

namespace {

using namespace Vantorel;
using analytics_test::LocalHttpServer;
using Json = nlohmann::ordered_json;

// A missing parameter gives an empty string, so callers cannot tell it from one sent empty.
std::string Param(const LocalHttpServer::Received& received, const std::string& key) {
    const auto it = received.params.find(key);
    return it != received.params.end() ? it->second : std::string();
}

// Registers the routes that IntakeSettings points the clients at, so the paths in the two must
// agree. Only /event has a changeable status: the handler keeps the pointer, not the value, so a
// later store changes the next answer. Null means 200 throughout.
void ServeIntakes(LocalHttpServer& server, std::atomic<int>* eventStatus = nullptr) {
    server.Server().Get("/switch", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"analytics":"ALL"})", "application/json");
    });
    server.Server().Post("/batch", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"code":200})", "application/json");
    });
    server.Server().Post("/event", [eventStatus](const httplib::Request&, httplib::Response& response) {
        response.status = eventStatus ? eventStatus->load() : 200;
        response.set_content("OK", "text/plain");
    });
    server.Server().Post("/42/activities", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"success":true})", "application/json");
    });
}

// Used in two ways: set directly in this process, or handed to a spawned game as --setting
// arguments. The {appId} part of the social address is filled from social.appId, so with 42 the
// upload arrives at /42/activities, the path served above.
std::vector<std::pair<std::string, std::string>> IntakeSettings(const LocalHttpServer& server) {
    return {{"analytics.killSwitchUrl", server.Url("/switch")},
            {"analytics.killSwitchApiKey", "switch-key"},
            {"analytics.amplitudeApiKeyDevelopment", "0123456789abcdef0123456789abcdef"},
            {"analytics.amplitudeApiKeyRelease", "0123456789abcdef0123456789abcdef"},
            {"analytics.amplitudeUploadUrl", server.Url("/batch")},
            {"attribution.appTokenIos", "abcdefabcdef"},
            {"attribution.eventUrl", server.Url("/event")},
            {"social.activitiesUrlTemplate", server.Url("/{appId}/activities")},
            {"social.appId", "42"},
            {"social.clientToken", "client-token"}};
}

TEST(IntakeEndToEndTest, APlayedLevelReachesEachIntakeWithThePartsProperties) {
    LocalHttpServer server;
    ServeIntakes(server);
    analytics_test::AnalyticsTestEnvironment env(false);
    for (const auto& [key, value] : IntakeSettings(server)) util::SetBuildSetting(key, value);
    AppFoundation::ResetForTests();
    GdprManager::AcceptTermsOfService();
    env.engine->CreateObject("GameManager").AddComponent<GameManager>();
    auto* router = GetService<AnalyticsService>();
    ASSERT_NE(router, nullptr);
    // The level is played only once the switch has answered; before that the router would hold the
    // product-analytics events in its queue.
    ASSERT_TRUE(env.RunUntil([&] { return router->AmplitudeKillSwitchInfoFetched(); }));
    GetService<GameEventService>()->OnStartGame.Call(nullptr);
    GetService<GameEventService>()->OnGameWon.Call(nullptr);
    AnalyticsBackends::FlushAll();

    // Gives a copy of the first request on the path that has the needle in its raw body or as its
    // exact event_token, or an empty optional. The attribution event is looked up by its token,
    // the other two by name.
    const auto find = [&](const std::string& path, const std::string& needle) {
        for (const auto& r : server.ReceivedRequests())
            if (r.path == path && (r.body.find(needle) != std::string::npos || Param(r, "event_token") == needle)) return std::optional(r);
        return std::optional<LocalHttpServer::Received>();
    };
    // Uploads finish on their own time and in no fixed order, so frames are run until all three
    // intakes have the event.
    ASSERT_TRUE(env.RunUntil([&] {
        return find("/batch", "level_account") && find("/event", util::BuildSetting("attribution.levelAccountIos")) &&
               find("/42/activities", "level_account");
    }));

    // The wait above proved that this request exists, so the optional is dereferenced without a
    // check. A batch can carry other events too, hence the search by event_type.
    const Json batch = Json::parse(find("/batch", "level_account")->body);
    Json account;
    for (const auto& event : batch["events"])
        if (event["event_type"] == "level_account") account = event;
    // The JSON type keeps insertion order, so comparing the text also pins the order of the
    // members and shows that no extra one was sent.
    EXPECT_EQ(account["event_properties"].dump(),
              R"({"level_id":1,"score":0,"point_score":0,"outcome":"won","replay":false,"attempts":1})");
    EXPECT_EQ(account["user_properties"]["furthest_level"], 1);
    EXPECT_EQ(account["user_properties"]["game_id"], "Tumbleroo");

    const auto social = find("/42/activities", "level_account");
    // The events arrive as JSON text inside a request parameter, so that text is parsed
    // separately.
    const Json events = Json::parse(Param(*social, "custom_events"));
    Json level;
    for (const auto& event : events)
        if (event["_eventName"] == "level_account") level = event;
    EXPECT_EQ(level["score"], 0);
    EXPECT_EQ(level["store"], "GooglePlay");
    EXPECT_EQ(level["session_counter"], 0);
    // One level has been played and the counter reads 2, one ahead of the number of levels won.
    EXPECT_EQ(level["level_counter"], 2);
    EXPECT_FALSE(level.contains("session_time")) << "filtered to the four keys";
    AppFoundation::ResetForTests();
}

// Counts the rows through a connection of its own, so it sees only what the game has committed. It
// returns -1 when the file or the table is not there yet, which the polling loop treats like 0.
// Opening read-only keeps the poll from creating the database before the game does.
std::int64_t OutboxRows(const std::filesystem::path& file) {
    sqlite3* database = nullptr;
    std::int64_t rows = -1;
    if (sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* count = nullptr;
        if (sqlite3_prepare_v2(database, "SELECT COUNT(*) FROM events", -1, &count, nullptr) == SQLITE_OK &&
            sqlite3_step(count) == SQLITE_ROW)
            rows = sqlite3_column_int64(count, 0);
        sqlite3_finalize(count);
    }
    // SQLite can hand back a handle even when opening failed, so the close stands outside the
    // success branch; closing null does nothing.
    sqlite3_close(database);
    return rows;
}

// Starts the game binary with its output discarded and returns its pid, or -1 on failure. The
// caller has to wait for the child. The argv entries point into exe and copies, so neither may be
// changed or go out of scope before posix_spawn returns.
pid_t Spawn(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    std::string exe = TUMBLEROO_EXE;
    argv.push_back(exe.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawn reports failure by its return value and may leave pid unspecified, so -1 is set
    // again.
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The first run commits an attribution event and is killed; the second run, on the same data
// folder, has to deliver it. The outbox file is all that links the two processes.
TEST(IntakeEndToEndTest, EventsOfAKilledRunAreDeliveredAfterTheNextStart) {
    test::TemporaryFolder data;
    LocalHttpServer server;
    // With 503 from the start, an upload tried before the kill is refused, so the row is still
    // there whichever comes first.
    std::atomic<int> eventStatus{503};
    ServeIntakes(server, &eventStatus);
    std::vector<std::string> common{"--headless", "--data-dir", data.Path().string(), "--accept-terms", "--development"};
    for (const auto& [key, value] : IntakeSettings(server)) {
        common.push_back("--setting");
        common.push_back(key + "=" + value);
    }

    std::vector<std::string> first = common;
    // The run length of 600 is far beyond the 20 seconds polled below, so the kill ends the run,
    // not its own limit.
    for (const char* argument : {"--press", "Start@10,Win@20", "--seconds", "600"}) first.push_back(argument);
    const pid_t pid = Spawn(first);
    ASSERT_GT(pid, 0);
    const auto outbox = data.Path() / "outbox-adjust.db";
    // Running out of time does not fail the test here: the child is still killed and reaped, and
    // the row count afterwards reports the failure.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (OutboxRows(outbox) < 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::kill(pid, SIGKILL);
    // Waiting for the child ensures that it is gone, and its file locks with it, before the outbox
    // is read again.
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "killed, not ended";
    ASSERT_EQ(OutboxRows(outbox), 1) << "the won level's attribution event was committed before any upload";

    eventStatus = 200;
    // Requests from the first run, refused ones included, sit below this index, so the count
    // further down covers the second run alone.
    const std::size_t attemptsBefore = server.ReceivedCount();
    std::vector<std::string> second = common;
    // No button presses are passed this time, so an attribution event with the level's token can
    // only come from the first run's outbox.
    for (const char* argument : {"--frames", "30"}) second.push_back(argument);
    const pid_t next = Spawn(second);
    ASSERT_GT(next, 0);
    ::waitpid(next, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    int delivered = 0;
    const auto received = server.ReceivedRequests();
    for (std::size_t i = attemptsBefore; i < received.size(); ++i)
        if (received[i].path == "/event" && Param(received[i], "event_token") == util::BuildSetting("attribution.levelAccountIos"))
            ++delivered;
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(OutboxRows(outbox), 0) << "delivered once, then gone from the outbox";
}

}  // namespace
