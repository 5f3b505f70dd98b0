/*
 * Runs the desktop analytics clients against a local HTTP server and checks what arrives when an
 * upload fails, is throttled, is refused or overflows the store, and in what format. A test
 * registers a handler, logs events, then pumps the client until its status or the server shows the
 * expected result. The handler picks the status code and records the event types it accepted in a
 * list shared with the test. That list is behind a mutex because the server handles requests
 * outside the test's own thread. Clients made in one test share one data folder, so a later client
 * finds what an earlier one left.
 */
#include "AnalyticsTestEnvironment.h"
#include "LocalHttpServer.h"

#include "platform/attribution/DesktopAttribution.h"
#include "platform/productanalytics/DesktopProductAnalytics.h"
#include "platform/social/DesktopSocial.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using analytics_test::LocalHttpServer;
using Json = nlohmann::ordered_json;

// A monotonic clock the test moves by hand.
struct ManualClock {
    double now = 1000.0;
    // The returned function keeps a pointer to this object, so the clock must outlive the client
    // that uses it. Declaring it before the client is enough, since locals are destroyed in
    // reverse order.
    platform::OutboxUploader::Clock Get() {
        return [this] { return now; };
    }
};

// Clients are locals of the test bodies, so they are gone before the folder, the server and the
// list below are destroyed.
class OutboxUploadTest : public ::testing::Test {
protected:
    // The waits of 0.05 s let several retries fit into the two seconds PumpUntil allows. A test
    // about the waits themselves has to replace the policy.
    platform::DesktopClientOptions Options(const std::string& path) {
        platform::DesktopClientOptions options;
        options.dataFolder = folder.Path();
        options.intakeUrl = server.Url(path);
        options.policy.firstRetryWait = 0.05;
        options.policy.throttleWait = 0.05;
        options.policy.interval = 0.05;
        return options;
    }
    std::unique_ptr<platform::ProductAnalyticsSdk> Amplitude(platform::DesktopClientOptions options) {
        auto client = platform::CreateDesktopProductAnalytics(std::move(options));
        client->Initialize("0123456789abcdef0123456789abcdef");
        return client;
    }
    // Pumps like frames do until `done` or two seconds pass.
    static bool PumpUntil(platform::AnalyticsBackend& client, const std::function<bool()>& done) {
        // A steady clock, so a change of the system time cannot shorten or stretch the limit.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        // The condition comes before the deadline: if it already holds, the result is true without
        // a single Pump.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            client.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // The event types of every batch the product-analytics intake accepted, in arrival order.
    std::vector<std::string> Delivered() {
        // Returns a copy made under the lock, so the caller can compare it while requests may
        // still come in.
        std::lock_guard lock(mutex);
        return delivered;
    }
    // The function is copied into the handler, but whatever it captured by reference must live for
    // as long as requests can arrive.
    void ServeBatches(std::function<int(const Json& events)> status) {
        server.Server().Post("/batch", [this, status](const httplib::Request& request, httplib::Response& response) {
            const Json body = Json::parse(request.body, nullptr, false);
            // Called before the lock is taken, so a status function that touches shared state has
            // to guard it itself; the tests use atomics.
            response.status = status(body["events"]);
            // Only accepted batches are recorded, so a batch that failed and was sent again shows
            // up once, and a real double delivery shows up twice.
            if (response.status == 200) {
                std::lock_guard lock(mutex);
                for (const auto& event : body["events"]) delivered.push_back(event["event_type"]);
            }
            response.set_content(R"({"code":)" + std::to_string(response.status) + "}", "application/json");
        });
    }

    test::TemporaryFolder folder;
    engine::MemoryLogSink log;
    LocalHttpServer server;
    std::mutex mutex;
    std::vector<std::string> delivered;
};

TEST_F(OutboxUploadTest, ABatchThatFailsWith500IsDeliveredLaterOnceAndInOrder) {
    std::atomic<int> calls{0};
    // Only the first request gets the 500. The 45 events then need three requests: 30 refused, the
    // same 30 accepted, and the last 15.
    ServeBatches([&](const Json&) { return ++calls == 1 ? 500 : 200; });
    auto client = Amplitude(Options("/batch"));
    for (int i = 0; i < 45; ++i) client->LogEvent("e" + std::to_string(i), Json::object());
    ASSERT_TRUE(PumpUntil(*client, [&] { return client->Status().unsent == 0; }));
    std::vector<std::string> expected;
    for (int i = 0; i < 45; ++i) expected.push_back("e" + std::to_string(i));
    EXPECT_EQ(Delivered(), expected);
    EXPECT_EQ(calls.load(), 3) << "the failed batch of 30, then 30 and 15";
    EXPECT_EQ(client->Status().unsent, 0);
    EXPECT_EQ(log.Count("[Amplitude | Upload] Upload failed (status 500)"), 1);
}

TEST_F(OutboxUploadTest, WaitsGrowAfterFailuresAndLongerAfterA429) {
    std::atomic<int> status{500};
    ServeBatches([&](const Json&) { return status.load(); });
    ManualClock clock;
    platform::DesktopClientOptions options = Options("/batch");
    options.clock = clock.Get();
    // Replaces the short waits from Options as a whole. The values are positional, so they depend
    // on the order in which the policy declares its members.
    options.policy = {30.0, 2.0, 600.0, 30.0, 30};
    auto client = Amplitude(options);
    client->LogEvent("e", Json::object());
    const auto attempts = [&] { return server.ReceivedCount(); };
    // Both conditions are needed: the server counts a request before the client has handled the
    // answer and chosen its next wait. The count must match exactly, so one attempt too many also
    // ends in a timeout.
    const auto settle = [&](std::size_t count) { return PumpUntil(*client, [&] { return attempts() == count && !client->Status().uploading; }); };
    ASSERT_TRUE(settle(1));
    struct Step {
        double advance;
        std::size_t attemptsAfter;
    };
    // 500: waits of 2, 4 s; then a 429 waits the 30 s throttle even though the next back-off is 8 s.
    for (const Step step : {Step{1.9, 1}, Step{0.2, 2}, Step{3.9, 2}, Step{0.2, 3}}) {
        clock.now += step.advance;
        // settle returns at once when the count already matches, so this Pump is what gives the
        // client a chance to send too early.
        client->Pump();
        ASSERT_TRUE(settle(step.attemptsAfter)) << clock.now;
    }
    // Set before the clock moves, so the fourth attempt, due after the 8 s back-off, is the one
    // that gets the 429.
    status = 429;
    clock.now += 8.1;
    ASSERT_TRUE(settle(4));
    clock.now += 29.0;
    client->Pump();
    ASSERT_TRUE(settle(4)) << "still throttled";
    status = 200;
    // 29.0 + 1.1 = 30.1 s since the 429, just past the throttle wait.
    clock.now += 1.1;
    ASSERT_TRUE(PumpUntil(*client, [&] { return Delivered().size() == 1; }));
}

TEST_F(OutboxUploadTest, A413HalvesTheBatchAndRefusedEventsAreDroppedWithOneLine) {
    ServeBatches([](const Json& events) {
        // The size check comes first. Otherwise the full batch of 20 would get the 422 because it
        // holds the bad event, and all 20 would be dropped.
        if (events.size() > 8) return 413;
        for (const auto& event : events)
            if (event["event_type"] == "bad") return 422;
        return 200;
    });
    auto client = Amplitude(Options("/batch"));
    // The bad event has index 3, so it is still in the first batch after both halvings. That batch
    // of 5 is refused, and the other 15 are delivered.
    for (int i = 0; i < 20; ++i) client->LogEvent(i == 3 ? "bad" : "e", Json::object());
    ASSERT_TRUE(PumpUntil(*client, [&] { return client->Status().unsent == 0; }));
    const platform::BackendStatus status = client->Status();
    EXPECT_EQ(status.delivered + status.rejected, 20);
    EXPECT_EQ(status.rejected, 5) << "20 halved to 10, to 5: the one batch holding the refused event";
    EXPECT_EQ(log.Count("The service refused 5 event(s) for good (status 422); dropped"), 1);
}

TEST_F(OutboxUploadTest, A400NamingEventsDropsOnlyThose) {
    std::atomic<int> calls{0};
    // ServeBatches can only vary the status, and this answer needs a body that names events, hence
    // a handler of its own.
    server.Server().Post("/batch", [&](const httplib::Request& request, httplib::Response& response) {
        const Json events = Json::parse(request.body)["events"];
        if (++calls == 1) {
            response.status = 400;
            // The 1 is a position in the batch counted from zero, so it names "b"; "a" and "c" are
            // sent again.
            response.set_content(R"({"code":400,"events_with_invalid_fields":{"time":[1]}})", "application/json");
            return;
        }
        // No status is set on this path, and httplib then answers 200.
        std::lock_guard lock(mutex);
        for (const auto& event : events) delivered.push_back(event["event_type"]);
    });
    auto client = Amplitude(Options("/batch"));
    for (const char* name : {"a", "b", "c"}) client->LogEvent(name, Json::object());
    ASSERT_TRUE(PumpUntil(*client, [&] { return client->Status().unsent == 0; }));
    EXPECT_EQ(Delivered(), (std::vector<std::string>{"a", "c"}));
}

TEST_F(OutboxUploadTest, TheCapKeepsTheNewest1000AndEachArrivesExactlyOnceInOrder) {
    ServeBatches([](const Json&) { return 200; });
    platform::DesktopClientOptions offline = Options("/batch");
    // Without an intake address the client only stores events, so the cap is reached without
    // uploads emptying the store.
    offline.intakeUrl.clear();
    {
        // The inner scope destroys this client before the next one opens the same folder.
        auto client = Amplitude(offline);
        for (int i = 0; i < 1200; ++i) {
            client->LogEvent("e" + std::to_string(i), Json::object());
            if (i % 100 == 99) client->Pump();
        }
        client->Pump();
        EXPECT_EQ(client->Status().unsent, 1000);
        EXPECT_EQ(client->Status().droppedOverCap, 200);
    }
    // One line for 200 dropped events. It is counted before the second client exists, so it
    // belongs to the offline one.
    EXPECT_EQ(log.Count("More than 1000 unsent events: the oldest are dropped"), 1);
    auto client = Amplitude(Options("/batch"));
    ASSERT_TRUE(PumpUntil(*client, [&] { return client->Status().unsent == 0; }));
    const std::vector<std::string> arrived = Delivered();
    ASSERT_EQ(arrived.size(), 1000u);
    // 1200 logged less 200 dropped leaves e200 to e1199, so position i holds number i + 200.
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(arrived[static_cast<std::size_t>(i)], "e" + std::to_string(i + 200));
}

TEST_F(OutboxUploadTest, OptingOutDeletesTheUnsentEventsAndDropsNewOnes) {
    platform::DesktopClientOptions offline = Options("/batch");
    offline.intakeUrl.clear();
    auto client = Amplitude(offline);
    client->LogEvent("a", Json::object());
    client->Pump();
    client->SetOptOut(true);
    client->LogEvent("b", Json::object());
    client->Pump();
    // Zero covers both events: "a" was pumped before the opt-out, and "b" was logged during it.
    EXPECT_EQ(client->Status().unsent, 0);
    client->SetOptOut(false);
    client->LogEvent("c", Json::object());
    client->Pump();
    // Exactly one, so opting in again counts "c" and does not bring back "a" or "b".
    EXPECT_EQ(client->Status().unsent, 1);
}

TEST_F(OutboxUploadTest, EachIntakeGetsItsServicesFormat) {
    server.Server().Post("/event", [](const httplib::Request&, httplib::Response& response) { response.set_content("OK", "text/plain"); });
    server.Server().Post("/123/activities", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"success":true})", "application/json");
    });
    ServeBatches([](const Json&) { return 200; });

    auto adjust = platform::CreateDesktopAttribution(Options("/event"));
    adjust->Start({.appToken = "abcdefabcdef", .production = true});
    adjust->TrackEvent("tok001");
    platform::DesktopClientOptions social = Options("/{appId}/activities");
    // The client puts its appId in place of the braces, which gives the path /123/activities
    // served above.
    social.appId = "123";
    social.token = "client-token";
    auto facebook = platform::CreateDesktopSocial(social);
    facebook->Init([] {});
    facebook->Pump();
    facebook->ActivateApp();
    const Json parameters = {{"score", 2}, {"store", "GooglePlay"}};
    facebook->LogAppEvent("level_account", std::nullopt, &parameters);
    auto amplitude = Amplitude(Options("/batch"));
    amplitude->SetUserProperties({{"store", "GooglePlay"}});
    amplitude->LogEvent("level_account", {{"level_id", 7}});

    // The casts give the three client types one common base pointer, without which the braced list
    // has no single element type.
    for (platform::AnalyticsBackend* client : {static_cast<platform::AnalyticsBackend*>(adjust.get()),
                                               static_cast<platform::AnalyticsBackend*>(facebook.get()),
                                               static_cast<platform::AnalyticsBackend*>(amplitude.get())})
        ASSERT_TRUE(PumpUntil(*client, [&] { return client->Status().unsent == 0; }));

    std::map<std::string, LocalHttpServer::Received> byPath;
    // A later request to the same path replaces the earlier one, so each entry is the last request
    // received there.
    for (const auto& received : server.ReceivedRequests()) byPath[received.path] = received;
    const auto& s2s = byPath["/event"];
    EXPECT_EQ(s2s.contentType, "application/x-www-form-urlencoded");
    const auto param = [](const LocalHttpServer::Received& r, const std::string& key) {
        const auto it = r.params.find(key);
        // A missing parameter becomes a visible text, so the failed comparison shows that the key
        // was absent and not empty.
        return it != r.params.end() ? it->second : std::string("<none>");
    };
    EXPECT_EQ(param(s2s, "s2s"), "1");
    EXPECT_EQ(param(s2s, "app_token"), "abcdefabcdef");
    EXPECT_EQ(param(s2s, "event_token"), "tok001");
    EXPECT_EQ(param(s2s, "environment"), "production");
    // 36 is the length of a UUID as text: 32 hex digits and 4 hyphens.
    EXPECT_EQ(param(s2s, "web_uuid").size(), 36u);

    const auto& activities = byPath["/123/activities"];
    EXPECT_EQ(param(activities, "event"), "CUSTOM_APP_EVENTS");
    EXPECT_EQ(param(activities, "access_token"), "123|client-token");
    // The events are JSON text inside a form parameter, so they need a parse of their own.
    const Json events = Json::parse(param(activities, "custom_events"));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["_eventName"], "fb_mobile_activate_app");
    EXPECT_EQ(events[1]["_eventName"], "level_account");
    EXPECT_EQ(events[1]["score"], 2);

    const Json batch = Json::parse(byPath["/batch"].body);
    EXPECT_EQ(batch["api_key"], "0123456789abcdef0123456789abcdef");
    const Json& event = batch["events"][0];
    EXPECT_EQ(event["event_type"], "level_account");
    EXPECT_EQ(event["event_properties"].dump(), R"({"level_id":7})");
    EXPECT_EQ(event["user_properties"].dump(), R"({"store":"GooglePlay"})");
    EXPECT_EQ(event["device_id"], param(s2s, "web_uuid")) << "one installation id for every service";
    EXPECT_TRUE(event["time"].is_number_integer());
    EXPECT_EQ(event["insert_id"].get<std::string>().size(), 36u);
}

}  // namespace
