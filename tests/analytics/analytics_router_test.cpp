/*
 * Checks how AnalyticsService decides what each back end receives: sampling, name and property
 * filters, tracking options, consent, attribution and the masked debug reports. Each test builds a
 * config, usually from AllOn, creates a router from it, tracks events and compares what the fakes
 * recorded in env.calls. Local data, permissions and attribution that the router reads at start-up
 * have to be in place before it is constructed. Tests that loop over cases build a short-lived
 * router per case and install new fakes for it.
 */
#include "AnalyticsTestEnvironment.h"

#include "analytics/router/AnalyticsService.h"
#include "data/permissions/PermissionDatastore.h"

#include <gtest/gtest.h>

namespace {

using namespace Vantorel;
using analytics_test::AnalyticsTestEnvironment;
using Json = nlohmann::ordered_json;

// All three back ends on, with no filters and no sample settings; a test adds only the lists it is
// about.
AnalyticsConfig AllOn() {
    AnalyticsConfig config;
    config.adjust = TrackingOption::eAll;
    config.adjustAppToken = "app000000000";
    config.adjustIds = {{"level_account", "tok001"}};
    config.amplitude = TrackingOption::eAll;
    config.amplitudeApiKey = "0123456789abcdef0123456789abcdef";
    config.facebook = TrackingOption::eAll;
    return config;
}

class AnalyticsRouterTest : public ::testing::Test {
protected:
    // The registry owns the router, so the returned reference is good only while the service stays
    // registered.
    AnalyticsService& Make(AnalyticsConfig config) {
        return *env.Registry().AddService(std::make_unique<AnalyticsService>(std::move(config)));
    }
    // Takes both maps by value, so what the router adds to them is lost to the caller. The
    // sampling test calls TrackEvent directly because it checks that addition.
    void Track(AnalyticsService& router, const std::string& name, Json event = Json::object(),
               Json user = Json::object()) {
        router.TrackEvent(name, &event, &user);
    }
    AnalyticsTestEnvironment env;
};

// An event is sent when the device group is at or below its rate: group 10 passes a rate of 10,
// group 11 does not, and a rate of 0 still lets group 0 through. The event's own entry beats
// "ALL", so group 50 is sent under "e" at 60 although "ALL" is 10. With neither entry present the
// rate is 100.
TEST_F(AnalyticsRouterTest, SamplesAgainstTheDeviceGroupWithTheEventsOwnRateFirst) {
    struct Case {
        int group;
        std::vector<std::pair<std::string, int>> settings;
        bool sent;
        int rate;  // "sampling_rate" travelling with a sent event
    };
    const Case cases[] = {
        {10, {{"ALL", 10}}, true, 10},
        {11, {{"ALL", 10}}, false, 0},
        {0, {{"ALL", 0}}, true, 0},
        {99, {{"ALL", 99}}, true, 99},
        {50, {{"ALL", 10}, {"e", 60}}, true, 60},
        {70, {{"e", 60}}, false, 0},
        {70, {{"other", 5}}, true, 100},
        {-1, {{"ALL", 0}}, true, 0},  // no local data: the group stays -1
    };
    for (const Case& c : cases) {
        // A router ends its clients when it goes, so each case needs a new set, while the shared
        // log has to be emptied by hand.
        analytics_test::InstallFakeBackends(env.calls);
        env.calls.amplitudeEvents.clear();
        // Stored before the router is built, so that it takes this group instead of drawing one.
        env.LocalData().SetData(AnalyticsService::kSampleGroupLocalDataKey, c.group);
        AnalyticsConfig config = AllOn();
        config.amplitudeSampleSettings = c.settings;
        AnalyticsService router(config);
        EXPECT_EQ(router.GetSampleGroup(), c.group);
        Json event = Json::object();
        // The user map may be null.
        router.TrackEvent("e", &event, nullptr);
        ASSERT_EQ(env.calls.amplitudeEvents.size(), c.sent ? 1u : 0u) << "group " << c.group;
        if (c.sent) {
            EXPECT_EQ(env.calls.amplitudeEvents[0].properties["sampling_rate"], c.rate) << "group " << c.group;
            EXPECT_EQ(event["sampling_rate"], c.rate) << "the caller's map carries it on";
        }
    }
}

// The group is drawn from 0 to 99 and written to local data at once. The key is spelled out here
// instead of using the constant, which pins the name under which devices keep their group.
TEST_F(AnalyticsRouterTest, DrawsTheSampleGroupOnceAndKeepsIt) {
    AnalyticsService& router = Make(AllOn());
    const int group = router.GetSampleGroup();
    EXPECT_GE(group, 0);
    EXPECT_LE(group, 99);
    EXPECT_EQ(env.LocalData().GetInt("__samplingRate"), group);
}

TEST_F(AnalyticsRouterTest, FiltersPropertiesAndMapsNamesPerBackEnd) {
    AnalyticsConfig config = AllOn();
    // A listed event keeps only the named properties, and an event without an entry keeps them
    // all. That is why "first_launch", listed with nothing, differs from "plain", which is not
    // listed.
    config.amplitudeEventProperties = {{"level_account", {"level_id", "score"}}, {"first_launch", {}}};
    config.amplitudeIgnoredEvents = {"level_account_facebook"};
    config.amplitudeSuperProperties = {"store", "session_counter"};
    config.facebookSupportedEvents = {"level_account_facebook", "plain"};
    config.facebookSupportedCustomNames = {{"level_account_facebook", "level_account"}};
    config.facebookEventProperties = {{"level_account", {"score", "store"}}};
    AnalyticsService& router = Make(config);

    // "outcome" and "game_id" are in neither Amplitude list and must be dropped.
    Track(router, "level_account", {{"level_id", 7}, {"score", 2}, {"outcome", "won"}},
          {{"store", "GooglePlay"}, {"game_id", "Tumbleroo"}, {"session_counter", 3}});
    Track(router, "first_launch", {{"anything", 1}});
    Track(router, "level_account_facebook", {{"score", 2}, {"store", "GooglePlay"}, {"level_counter", 8}});
    Track(router, "plain", {{"a", 1}});
    Track(router, "plain_unsupported");
    Track(router, "adjust_attribution");

    EXPECT_EQ(env.calls.AmplitudeNames(), (std::vector<std::string>{"level_account", "first_launch", "plain",
                                                                    "plain_unsupported"}))
        << "ignored and globally skipped names never reach it";
    // The comparison is on dumped text, so property order counts too. The router's own
    // "sampling_rate" is filtered out like any other unlisted property, and shows up only for the
    // unfiltered "plain" below.
    EXPECT_EQ(env.calls.amplitudeEvents[0].properties.dump(), R"({"level_id":7,"score":2})");
    EXPECT_EQ(env.calls.amplitudeEvents[1].properties.dump(), "{}") << "an entry listing nothing sends nothing";
    EXPECT_EQ(env.calls.amplitudeEvents[2].properties.dump(), R"({"a":1,"sampling_rate":100})");
    EXPECT_EQ(env.calls.amplitudeUserProperties.front().dump(), R"({"store":"GooglePlay","session_counter":3})");

    // Two of the six tracked names are supported here. The plain "level_account" is not one of
    // them; the entry of that name is "level_account_facebook" after mapping, without its
    // "level_counter".
    ASSERT_EQ(env.calls.facebookEvents.size(), 2u);
    EXPECT_EQ(env.calls.facebookEvents[0].name, "level_account");
    EXPECT_EQ(env.calls.facebookEvents[0].properties.dump(), R"({"score":2,"store":"GooglePlay"})")
        << "filtered under the mapped name";
    EXPECT_EQ(env.calls.facebookEvents[1].name, "plain");
    EXPECT_EQ(env.calls.facebookEvents[1].properties.dump(), R"({"a":1,"sampling_rate":100})")
        << "no filter: the map as the router left it";
    EXPECT_EQ(env.calls.adjustTokens, std::vector<std::string>{"tok001"}) << "only configured names, by token";
}

// An empty vital list under eVital restricts nothing, so both events pass. The list has no effect
// under eAll, and eNone blocks even a vital event.
TEST_F(AnalyticsRouterTest, TrackingOptionsGateAmplitude) {
    struct Case {
        TrackingOption option;
        std::vector<std::string> vital;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {TrackingOption::eAll, {"v"}, {"v", "x"}},
        {TrackingOption::eVital, {"v"}, {"v"}},
        {TrackingOption::eVital, {}, {"v", "x"}},
        {TrackingOption::eNone, {"v"}, {}},
    };
    for (const Case& c : cases) {
        analytics_test::InstallFakeBackends(env.calls);
        env.calls.amplitudeEvents.clear();
        AnalyticsConfig config = AllOn();
        config.amplitude = c.option;
        config.amplitudeVitalEvents = c.vital;
        AnalyticsService router(config);
        Track(router, "v");
        Track(router, "x");
        EXPECT_EQ(env.calls.AmplitudeNames(), c.expected) << ToString(c.option);
    }
}

// Opt-outs are recorded as a history, so a redundant call to the SDK would show up as an extra
// entry.
TEST_F(AnalyticsRouterTest, ConsentToTargetedAnalyticsOptsTheProductSdkOutAndBack) {
    auto* permissions = PlayerImpl::CurrentPlayer()->Get<PermissionDatastore>();
    ASSERT_NE(permissions, nullptr);
    permissions->SetConsent(PermissionDatastore::kTargetedAnalytics, ePermissionConsent::Denied);
    AnalyticsService& router = Make(AllOn());
    EXPECT_FALSE(router.HasTrackingPermission());
    EXPECT_EQ(env.calls.amplitudeOptOuts, std::vector<bool>{true}) << "a denial before start-up opts out at once";

    permissions->SetConsent(PermissionDatastore::kTargetedAnalytics, ePermissionConsent::Given);
    permissions->SetConsent(PermissionDatastore::kTargetedAnalytics, ePermissionConsent::Given);
    permissions->SetConsent(PermissionDatastore::kTargetedAds, ePermissionConsent::Denied);
    permissions->SetConsent(PermissionDatastore::kTargetedAnalytics, ePermissionConsent::Denied);
    EXPECT_EQ(env.calls.amplitudeOptOuts, (std::vector<bool>{true, false, true}))
        << "a repeated decision and other permissions change nothing";
    EXPECT_FALSE(router.HasTrackingPermission());
}

TEST_F(AnalyticsRouterTest, ReportsAttributionOnceStoredAndOnceRestored) {
    // Set before the router is made, so it already has an attribution to store at start-up.
    env.calls.attribution = platform::Attribution{"trk", "name", "net", "camp", "adg", "cre"};
    AnalyticsService& router = Make(AllOn());
    ASSERT_TRUE(env.calls.adjustStart.has_value());
    EXPECT_FALSE(env.calls.adjustStart->production);
    EXPECT_EQ(env.calls.adjustStart->appToken, "app000000000");
    ASSERT_TRUE(router.GetAdjustTrackingInfo().has_value());
    EXPECT_EQ(router.GetAdjustTrackingInfo()->network, "net");

    std::vector<bool> restored;
    router.SetAdjustAttributionChangedCallback([&](const AdjustTrackingInfo&, bool r) { restored.push_back(r); });
    // Registering the callback has reported the stored attribution as restored (true). This change
    // arrives as new (false), and the empty one after it neither calls back nor replaces "net2".
    env.calls.adjustStart->attributionChanged(platform::Attribution{"t2", "n2", "net2", "c2", "a2", "k2"});
    env.calls.adjustStart->attributionChanged(std::nullopt);
    EXPECT_EQ(restored, (std::vector<bool>{true, false}));
    EXPECT_EQ(router.GetAdjustTrackingInfo()->network, "net2");
}

// Masking keeps the last four characters and the length: the 6-character "tok001" becomes
// "**k001", and the 32-character key shows 28 stars and "cdef".
TEST_F(AnalyticsRouterTest, DebugReportsMaskKeysAndTokens) {
    AnalyticsConfig config = AllOn();
    config.amplitudeIgnoredEvents = {"ign"};
    config.amplitudeSampleSettings = {{"ALL", 10}};
    config.facebookSupportedEvents = {};
    AnalyticsService& router = Make(config);
    EXPECT_EQ(router.DebugInfo(), "Adjust tracking enabled: eAll\nAmplitude tracking enabled: eAll\nFacebook tracking enabled: eAll\n");
    const std::string ext = router.DebugInfoExt();
    EXPECT_NE(ext.find("\tAdjust app token: ********0000\n"), std::string::npos) << ext;
    EXPECT_NE(ext.find("\t\tlevel_account -> **k001\n"), std::string::npos) << ext;
    EXPECT_NE(ext.find("\tAmplitude API key: ****************************cdef\n"), std::string::npos) << ext;
    // The configured name comes first, followed by the two names the router skips on its own.
    EXPECT_NE(ext.find("\tIgnored events:\n\t\tign\n\t\tadjust_attribution\n\t\tLevel Finished First Time\n"),
              std::string::npos) << ext;
    EXPECT_NE(ext.find("\tSample settings:\n\t\tALL -> 10\n\tUser sample group: "), std::string::npos) << ext;
    EXPECT_NE(ext.find("\nFacebook tracking enabled: eAll\n\tNo events configured\n"), std::string::npos) << ext;
    // The key is this 16-character run twice, so leaving either half readable fails the test.
    EXPECT_EQ(ext.find("0123456789abcdef"), std::string::npos);
}

}  // namespace
