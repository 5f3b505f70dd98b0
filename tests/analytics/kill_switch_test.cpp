/*
 * Drives the analytics router against a local kill-switch server while fake back ends record what
 * gets through. The fixture builds a router from a fixed configuration, tests track events while
 * the answer is pending, and running frames lets the answer arrive and the queue be replayed or
 * dropped. Tests that need a reply register the server's handler before making the router.
 * Recorded calls, the service registry and the fake clock are shared within a test, so loops that
 * build several routers remove each one before the next.
 */
#include "AnalyticsTestEnvironment.h"
#include "LocalHttpServer.h"

#include "analytics/router/AmplitudeKillSwitchService.h"
#include "analytics/router/AnalyticsService.h"
#include "platform/http/HttpClient.h"

#include <gtest/gtest.h>

namespace {

using namespace Vantorel;
using analytics_test::AnalyticsTestEnvironment;
using analytics_test::LocalHttpServer;
using Json = nlohmann::ordered_json;

// The request time-out is static state, not part of a router, so the destructor puts 10 seconds
// back for tests that run later in the same process.
class KillSwitchTest : public ::testing::Test {
protected:
    // Half a second is below the 900 ms that the time-out case sleeps, so that answer comes too
    // late, and the suite stays quick.
    KillSwitchTest() { AmplitudeKillSwitchService::SetRequestTimeoutSeconds(0.5); }
    ~KillSwitchTest() override { AmplitudeKillSwitchService::SetRequestTimeoutSeconds(10.0); }

    // Product analytics starts at eNone and the other two back ends at eAll, so what the switch
    // changes shows up in one place. The event "a" has an attribution token and social support but
    // is not vital; the other two names are vital only. The registry owns the router, so the
    // reference ends with RemoveService.
    AnalyticsService& Make(const std::string& url, AmplitudeKillSwitchQueryRule rule) {
        AnalyticsConfig config;
        config.adjust = TrackingOption::eAll;
        config.adjustIds = {{"a", "tok001"}};
        config.amplitude = TrackingOption::eNone;
        config.amplitudeApiKey = "key";
        config.amplitudeKillSwitchUrl = url;
        config.amplitudeKillSwitchApiKey = "switch-key";
        config.amplitudeKillSwitchQueryRule = rule;
        config.amplitudeVitalEvents = {"first_launch", "session_account"};
        config.facebook = TrackingOption::eAll;
        config.facebookSupportedEvents = {"a"};
        return *env.Registry().AddService(std::make_unique<AnalyticsService>(config));
    }
    // The map is a parameter of this function and dies when it returns, while a queued event may
    // be replayed many frames later.
    static void Track(AnalyticsService& router, const std::string& name, Json event = Json::object()) {
        router.TrackEvent(name, &event, nullptr);
    }
    // False means that the frames ran out before an answer came, so callers assert on the result.
    bool WaitForAnswer(AnalyticsService& router) {
        return env.RunUntil([&] { return router.AmplitudeKillSwitchInfoFetched(); });
    }

    AnalyticsTestEnvironment env;
    LocalHttpServer server;
};

TEST_F(KillSwitchTest, AnswersDecideWhatTheQueuedEventsBecome) {
    struct Case {
        const char* name;
        std::function<void(httplib::Response&)> respond;
        TrackingOption option;
        std::vector<std::string> delivered;
    };
    // Only the exact words ALL and VITAL turn the back end on. The 404 case carries a valid ALL
    // body, which shows that the status counts before the content. VITAL drops "a" from the three
    // tracked events and keeps the others in order.
    const Case cases[] = {
        {"ALL", [](auto& r) { r.set_content(R"({"analytics":"ALL"})", "application/json"); }, TrackingOption::eAll,
         {"first_launch", "a", "session_account"}},
        {"VITAL", [](auto& r) { r.set_content(R"({"analytics":"VITAL"})", "application/json"); },
         TrackingOption::eVital, {"first_launch", "session_account"}},
        {"other text", [](auto& r) { r.set_content(R"({"analytics":"SOME"})", "application/json"); },
         TrackingOption::eNone, {}},
        {"garbage", [](auto& r) { r.set_content("<html>", "text/html"); }, TrackingOption::eNone, {}},
        {"404", [](auto& r) { r.status = 404; r.set_content(R"({"analytics":"ALL"})", "application/json"); },
         TrackingOption::eNone, {}},
        {"time-out", [](auto& r) { std::this_thread::sleep_for(std::chrono::milliseconds(900));
                                   r.set_content(R"({"analytics":"ALL"})", "application/json"); },
         TrackingOption::eNone, {}},
    };
    const Case* current = nullptr;
    // Registered once for all cases: the handler reads current when a request comes in, so current
    // must be set before the router is made.
    server.Server().Get("/switch", [&](const httplib::Request&, httplib::Response& response) { current->respond(response); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        analytics_test::InstallFakeBackends(env.calls);
        // Without a fresh record, names delivered in an earlier case would count towards this one.
        env.calls = {};
        current = &c;
        AnalyticsService& router = Make(server.Url("/switch"), AmplitudeKillSwitchQueryRule::eOncerPerAppStart);
        Track(router, "first_launch");
        Track(router, "a");
        Track(router, "session_account");
        // No frame has run since the router was made, so all three events wait. Even "a" is
        // queued, because the filter applies on replay, when the answer is known.
        EXPECT_EQ(router.AmplitudeQueuedEvents().size(), 3u);
        // Of the three events only "a" has a token, so one entry is expected.
        EXPECT_EQ(env.calls.adjustTokens, std::vector<std::string>{"tok001"}) << "the other back ends do not wait";
        EXPECT_EQ(env.calls.facebookEvents.size(), 1u);
        ASSERT_TRUE(WaitForAnswer(router));
        EXPECT_EQ(router.Config().amplitude, c.option);
        EXPECT_EQ(env.calls.AmplitudeNames(), c.delivered) << "replayed in tracking order under the answer";
        EXPECT_TRUE(router.AmplitudeQueuedEvents().empty());
        // Both services go, so the next case starts without this one's answer.
        env.Registry().RemoveService<AmplitudeKillSwitchService>();
        env.Registry().RemoveService<AnalyticsService>();
    }
    const auto received = server.ReceivedRequests();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received[0].apiKey, "switch-key") << "the key travels in the x-api-key header";
}

// The fetched flag means that the request has ended, not that it succeeded: a refused connection
// sets it too, and the queued event is then dropped.
TEST_F(KillSwitchTest, AnUnreachableSwitchLeavesProductAnalyticsSilent) {
    AnalyticsService& router = Make("http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()) + "/switch",
                                    AmplitudeKillSwitchQueryRule::eOncerPerAppStart);
    Track(router, "first_launch");
    ASSERT_TRUE(WaitForAnswer(router));
    EXPECT_EQ(router.Config().amplitude, TrackingOption::eNone);
    EXPECT_TRUE(env.calls.amplitudeEvents.empty());
    EXPECT_EQ(env.log.Count("KillSwitch"), 0) << "no error is logged";
}

// Checks the address rule alone, with no request made. Plain http passes for the literal loopback
// addresses, while https passes for a named host. The host 127.0.0.1.example.com starts like a
// loopback address but is a name, so comparing prefixes would not be enough.
TEST_F(KillSwitchTest, PlainHttpToAnotherHostIsNeverSent) {
    std::string reason;
    EXPECT_FALSE(platform::HttpClient::IsAllowedUrl("http://example.com/switch", &reason));
    EXPECT_TRUE(platform::HttpClient::IsAllowedUrl("https://example.com/switch"));
    EXPECT_TRUE(platform::HttpClient::IsAllowedUrl("http://127.0.0.1:8080/switch"));
    EXPECT_FALSE(platform::HttpClient::IsAllowedUrl("ftp://127.0.0.1/switch"));
    EXPECT_FALSE(platform::HttpClient::IsAllowedUrl("http://127.0.0.1.example.com/switch")) << "a name is not an address";
    EXPECT_FALSE(platform::HttpClient::IsAllowedUrl("http://localhost/switch"));
    EXPECT_TRUE(platform::HttpClient::IsAllowedUrl("http://[::1]:8080/switch"));
}

TEST_F(KillSwitchTest, ALateSessionAccountAsksAgainUnderOncePerSession) {
    server.Server().Get("/switch", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"analytics":"ALL"})", "application/json");
    });
    AnalyticsService& router = Make(server.Url("/switch"), AmplitudeKillSwitchQueryRule::eOncerPerSession);
    // The first question is asked without any event having been tracked.
    ASSERT_TRUE(WaitForAnswer(router));
    EXPECT_EQ(server.ReceivedCount(), 1u);

    // This tests the limit itself: at exactly 300 seconds the answer still holds, and one second
    // more makes it stale.
    analytics_test::FakeUtcSeconds() += 300;
    Track(router, "session_account");
    EXPECT_TRUE(router.AmplitudeKillSwitchInfoFetched()) << "300 s after the answer it is still fresh";
    EXPECT_EQ(env.calls.AmplitudeNames(), std::vector<std::string>{"session_account"});

    analytics_test::FakeUtcSeconds() += 1;
    Track(router, "a");
    EXPECT_TRUE(router.AmplitudeKillSwitchInfoFetched()) << "only a session account asks again";
    Track(router, "session_account");
    // Asking again clears the flag, so the router queues events as it did before the first answer.
    EXPECT_FALSE(router.AmplitudeKillSwitchInfoFetched());
    EXPECT_EQ(router.AmplitudeQueuedEvents().size(), 1u) << "the event that asked waits for the answer";
    ASSERT_TRUE(WaitForAnswer(router));
    EXPECT_EQ(server.ReceivedCount(), 2u);
    // The "a" in the middle went out on the old answer, before the second question was asked.
    EXPECT_EQ(env.calls.AmplitudeNames(), (std::vector<std::string>{"session_account", "a", "session_account"}));
}

TEST_F(KillSwitchTest, NoAddressOrTheNeverRuleMeansNoSwitchAtAll) {
    for (const auto& [url, rule] : {std::pair{std::string(), AmplitudeKillSwitchQueryRule::eOncerPerSession},
                                    std::pair{server.Url("/switch"), AmplitudeKillSwitchQueryRule::eNever}}) {
        analytics_test::InstallFakeBackends(env.calls);
        AnalyticsService& router = Make(url, rule);
        // True straight after construction, so events would not be held back for an answer that
        // never comes.
        EXPECT_TRUE(router.AmplitudeKillSwitchInfoFetched());
        // A few frames give a wrongly started request the chance to reach the server before the
        // count is checked.
        env.RunFrames(3);
        env.Registry().RemoveService<AnalyticsService>();
    }
    EXPECT_EQ(server.ReceivedCount(), 0u);
    EXPECT_EQ(Vantorel::GetService<AmplitudeKillSwitchService>(), nullptr);
}

}  // namespace
