/*
 * Follows events from the StandardAnalytics calls to fake backends that record what they receive,
 * and checks the properties added, replaced or left out on the way. Each test picks a
 * configuration, registers the router service and then runs the set-up, which without a router or
 * a key drops every event. A working set-up already sends first_launch, so the tests mostly look
 * at the last recorded event instead of expecting an empty list. Session values come from the play
 * session tracker and advance with the simulated frames.
 */
#include "AnalyticsTestEnvironment.h"

#include "ads/service/AdService.h"
#include "analytics/router/AnalyticsService.h"
#include "analytics/sessions/PlaySessionTrackingService.h"
#include "analytics/standard/DefaultStandardAnalyticsImpl.h"
#include "analytics/standard/StandardAnalytics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

using namespace Vantorel;
using analytics_test::AnalyticsTestEnvironment;
using Json = nlohmann::ordered_json;

AnalyticsConfig Config() {
    AnalyticsConfig config;
    config.amplitude = TrackingOption::eAll;
    config.amplitudeApiKey = "key";
    // These names select the user properties and also fix their order in what is sent.
    config.amplitudeSuperProperties = {"store", "session_counter", "game_id"};
    config.dynamicGamePropertiesCallback = [](DynamicGameProperties& values) {
        // The one value the game itself supplies. It reaches the user properties and is also what
        // the clash test runs into.
        values._customProperties["game_id"] = "Tumbleroo";
    };
    return config;
}

class StandardAnalyticsTest : public ::testing::Test {
protected:
    // Taking a parameter, this hides the SetUp() that GoogleTest calls by itself, so each test has
    // to call it with its configuration. The router is registered first because the set-up depends
    // on it.
    void SetUp(AnalyticsConfig config) {
        env.Registry().AddService(std::make_unique<AnalyticsService>(config));
        StandardAnalytics::SetupAnalytics(config);
    }
    // Dereferences the lookup without a check, so call it only after SetUp; no test here adds a
    // tracker itself.
    PlaySessionTrackingService& Tracker() { return *GetService<PlaySessionTrackingService>(); }
    AnalyticsTestEnvironment env;
};

TEST_F(StandardAnalyticsTest, ABrokenSetUpDropsEveryEventWithOneLineEach) {
    struct Case {
        const char* name;
        bool router;
        std::string key;
    };
    for (const Case& c : {Case{"no router", false, "key"}, Case{"no key", true, ""}}) {
        AnalyticsConfig config = Config();
        config.amplitudeApiKey = c.key;
        if (c.router) env.Registry().AddService(std::make_unique<AnalyticsService>(config));
        StandardAnalytics::SetupAnalytics(config);
        // Clears what the set-up logged, so the count below covers the two TrackEvent calls alone.
        env.log.Clear();
        StandardAnalytics::TrackEvent("e");
        StandardAnalytics::TrackEvent("e");
        EXPECT_EQ(env.log.Count("Misconfiguration of the StandardAnalytics module"), 2) << c.name;
        env.Registry().RemoveService<AnalyticsService>();
        // Puts the recording fakes back for the next round, so an event that got through would
        // show up in the final check.
        analytics_test::InstallFakeBackends(env.calls);
    }
    EXPECT_TRUE(env.calls.amplitudeEvents.empty());
}

TEST_F(StandardAnalyticsTest, FirstLaunchIsSentOnceUntilTheLocalDataIsCleared) {
    ::setenv("TZ", "UTC-2", 1);
    ::tzset();
    // The launch time is taken during this call, so it has to run while the changed time zone is
    // in force.
    SetUp(Config());
    ::unsetenv("TZ");
    ::tzset();
    EXPECT_EQ(env.calls.AmplitudeNames(), std::vector<std::string>{"first_launch"});
    // No frame has run yet, hence the zero times.
    EXPECT_EQ(env.calls.amplitudeEvents[0].properties.dump(), R"({"session_time":0,"in_app_time":0,"sampling_rate":100})");
    // POSIX zone offsets count westwards, so "UTC-2" is two hours ahead of UTC: 2 * 3600 = 7200 s.
    EXPECT_EQ(StandardAnalytics::GetFirstLaunchTime(), analytics_test::FakeUtcSeconds() + 7200)
        << "the local wall clock, not UTC";
    StandardAnalytics::TrackFirstLaunchIfNeeded();
    EXPECT_EQ(env.calls.amplitudeEvents.size(), 1u);

    // With the stored mark gone, the next call behaves as on a new installation and sends the
    // event a second time.
    env.LocalData().GetData().erase(DefaultStandardAnalyticsImpl::kTrackedFirstLaunchKey);
    StandardAnalytics::TrackFirstLaunchIfNeeded();
    EXPECT_EQ(env.calls.amplitudeEvents.size(), 2u);
}

TEST_F(StandardAnalyticsTest, EveryEventCarriesTheSessionPropertiesAndTheUserProperties) {
    SetUp(Config());
    env.RunFrames(120);
    // Passed by reference and changed by the call: the 9 becomes 0 in its old place, x stays, and
    // the new keys are appended.
    Json event = {{"session_counter", 9}, {"x", 1}};
    StandardAnalytics::TrackEvent("e", event);
    EXPECT_EQ(event.dump(), R"({"session_counter":0,"x":1,"session_time":2,"in_app_time":2,"sampling_rate":100})")
        << "an existing session counter is replaced by the tracker's";
    EXPECT_EQ(env.calls.amplitudeUserProperties.back().dump(),
              R"({"store":"GooglePlay","session_counter":0,"game_id":"Tumbleroo"})");
    EXPECT_EQ(StandardAnalytics::RecentEvents().back().name, "e");
    EXPECT_TRUE(env.log.Contains("[StandardAnalytics | TrackEvent] e ")) << "the log lists what went where";

    // The opposite rule to TrackEvent: a counter the caller has already set wins here.
    Json withCounter = {{"session_counter", 4}};
    StandardAnalytics::AddSessionCounter(withCounter);
    EXPECT_EQ(withCounter["session_counter"], 4) << "the counter helper never replaces";
}

TEST_F(StandardAnalyticsTest, ASessionAccountReportsTheFollowingSessionsNumber) {
    SetUp(Config());
    PlaySession session;
    session._number = 4;
    session._startNotificationKind = "push";
    session._startNotificationContext = "ignored";
    session._ads_seen = {{"MoPub", 2}};
    StandardAnalytics::DidFinishPlaySession(session);
    const Json& sent = env.calls.amplitudeEvents.back().properties;
    EXPECT_EQ(env.calls.amplitudeEvents.back().name, "session_account");
    // The finished session's own number, 4, is not what is sent; the counter is read from the
    // tracker.
    EXPECT_EQ(sent["session_counter"], Tracker().GetCurrentSessionNumber());
    EXPECT_EQ(sent["notif_type"], "push");
    // The context is sent blank for the kind "push", although the session carries one.
    EXPECT_EQ(sent["notif_context"], "");
    EXPECT_EQ(sent["ads_seen"].dump(), R"({"MoPub":2})");
}

TEST_F(StandardAnalyticsTest, CurrencySpendsSkipZeroesAndLowerTheIds) {
    SetUp(Config());
    CurrencySpentInfo zero;
    // Every amount is zero, so no event goes out and the last one is still first_launch from the
    // set-up.
    zero._currencies_spent = {{"COIN", 0}};
    StandardAnalytics::TrackCurrencySpent(zero);
    EXPECT_EQ(env.calls.AmplitudeNames().back(), "first_launch") << "nothing spent, nothing sent";

    CurrencySpentInfo spend;
    spend._purchase = "skin";
    // A mixed purchase is sent, but only with the amounts above zero: COIN becomes coin_spent with
    // 30, and Gem leaves no key at all.
    spend._currencies_spent = {{"COIN", 30}, {"Gem", 0}};
    StandardAnalytics::TrackCurrencySpent(spend);
    EXPECT_EQ(env.calls.amplitudeEvents.back().properties["coin_spent"], 30);
    EXPECT_FALSE(env.calls.amplitudeEvents.back().properties.contains("gem_spent"));
}

TEST_F(StandardAnalyticsTest, DynamicPropertiesKeepTheCallersValuesAndSayWhichClashed) {
    SetUp(Config());
    // One clash of each kind: event_counter has the same value the module would add, while game_id
    // differs from the callback's "Tumbleroo".
    Json map = {{"event_counter", 1}, {"game_id", "Other"}};
    env.log.Clear();
    StandardAnalytics::AddDynamicProperties(map);
    EXPECT_EQ(map["game_id"], "Other");
    EXPECT_TRUE(map.contains("client_local_time"));
    EXPECT_EQ(env.log.Count("Standard Analytics - Dynamic Properties clashing:"), 1);
    EXPECT_EQ(env.log.Count("event_counter overwritten with identical value"), 1);
    EXPECT_EQ(env.log.Count("game_id overwritten with different value"), 1);
}

// The marks are not uniform: month and day have U+2018 in front, but hour, minute and second have
// U+2019. The year has none before it and the second none after it. The input is already local
// time, so the machine's zone plays no part: 18690 days of 86400 s give the date, and the
// remaining 18367 s are 05:06:07.
TEST_F(StandardAnalyticsTest, LocalTimeKeepsThePatternsQuoteMarks) {
    // 2021-03-04 05:06:07 as local seconds since 1970.
    EXPECT_EQ(DefaultStandardAnalyticsImpl::FormatLocalTime(1614834367),
              "2021\u2019-\u201803\u2019-\u201804\u2019 \u201905\u2019:\u201906\u2019:\u201907");
}

}  // namespace

namespace {

TEST_F(StandardAnalyticsTest, TheSetUpHandsTheSessionTrackingToAnExistingAdService) {
    // The ad service has to be registered before SetUp, which connects it to the session tracking
    // only if it is there. The registry owns it.
    auto* ads = env.Registry().AddService(std::make_unique<AdService>());
    SetUp(Config());
    // Not a pure query: the negative answer is also counted by the tracker as one unfilled ad.
    EXPECT_FALSE(ads->CanShowInterstitialAd());
    EXPECT_NE(Tracker().SessionStats().find("Ads Unfilled: 1\n"), std::string::npos) << "the ad layer's hook is fed";
}

}  // namespace
