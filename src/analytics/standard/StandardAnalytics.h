#pragma once
// The one way any part of the game reports an analytics event. It checks the set-up, adds
// the session properties to the event, builds the user properties and hands all three to
// the router; it also builds the framework's standard events (first launch, session account,
// attribution change, currency spent, social, terms popup).
#include "analytics/router/AnalyticsConfig.h"
#include "analytics/router/AnalyticsService.h"
#include "analytics/sessions/PlaySession.h"
#include "analytics/standard/StandardAnalyticsInfo.h"

#include <nlohmann/json.hpp>

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vantorel {

class DefaultStandardAnalyticsImpl;

// One event as the layer sent it, for the developer view. The properties are kept as their
// compact text: the slots of the recent events are reused, and a text keeps its capacity.
struct TrackedEvent {
    std::string name;
    std::string propertiesText;
    AnalyticsRoute route;
    // The properties parsed back from their text.
    nlohmann::ordered_json Properties() const;
};

class StandardAnalytics {
public:
    using Properties = nlohmann::ordered_json;
    using DynamicGameProperties = Vantorel::DynamicGameProperties;
    using SessionAccountInfo = Vantorel::SessionAccountInfo;
    using CurrencySpentInfo = Vantorel::CurrencySpentInfo;
    using SocialEventInfo = Vantorel::SocialEventInfo;
    using TosEventInfo = Vantorel::TosEventInfo;

    struct Events {
        static constexpr const char* FirstLaunch = "first_launch";
        static constexpr const char* SessionAccount = "session_account";
        static constexpr const char* SignUp = "sign_up";
        static constexpr const char* FbLike = "fb_like";
        static constexpr const char* DeviceLinked = "device_linked";
        static constexpr const char* CurrencySpent = "currency_spent";
        static constexpr const char* SocialEvent = "social_event";
        static constexpr const char* AdjustAttribution = "adjust_attribution";
        static constexpr const char* CraftingStarted = "crafting_started";
        static constexpr const char* CraftingCompleted = "recipe_completed";
        static constexpr const char* TosPopupShown = "gdpr_popup_shown";
        static constexpr const char* TosAccepted = "gdpr_popup_accepted";
    };

    static constexpr std::array<std::string_view, 2> kGlobalEventsToSkipOnAmplitude{"adjust_attribution",
                                                                                    "Level Finished First Time"};
    static constexpr std::size_t kRecentEventCount = 64;

    // `properties` is the caller's map: the layer adds to it, as later reports rely on.
    static void TrackEvent(const std::string& eventName, Properties& properties);
    static void TrackEvent(const std::string& eventName) {
        Properties empty = Properties::object();
        TrackEvent(eventName, empty);
    }

    static void SetupAnalytics(AnalyticsConfig config);
    static void TrackFirstLaunchIfNeeded();
    static void TrackFirstLaunch();
    static std::int32_t GetFirstLaunchTime();
    static void DidFinishPlaySession(PlaySession& session);
    static void TrackSessionAccount(SessionAccountInfo& info);
    static void OnAdjustTrackingInfoChanged(const AdjustTrackingInfo& info);
    static void TrackCurrencySpent(CurrencySpentInfo& info);
    static void TrackSocialEvent(SocialEventInfo& info);
    static void TrackTosEvent(TosEventInfo& info);
    static void TrackSignUp() {}
    static void TrackFBLike() {}
    static void TrackDeviceLinked() {}
    static void ReportSignUpDeviceLinkForPlayer() {}
    static bool HasReportedSignUpDeviceLinkForPlayer() { return true; }

    static Properties GenerateAmplitudeUserProperties();
    // Makes `map` what GenerateAmplitudeUserProperties would return, over what it held: made the
    // same way each event, the kept map allocates nothing once filled.
    static void RefillAmplitudeUserProperties(Properties& map);
    static bool SetCustomAmplitudeUserProperties(Properties& properties);
    static bool AreExtraCurrenyParametersEnabled() { return Config().extraCurrencyParameters; }
    static bool AddCurrencyQuantityList(const CurrencyAmounts& currencies, std::string_view prefix,
                                        std::string_view suffix, Properties& dictionary, bool skipZeroes);
    static void AddDynamicProperties(Properties& properties);

    static void AddFacebookProperties(Properties& map);
    static void AddAdjustProperties(Properties& map);
    static void AddSessionProperties(Properties& map);
    static void AddSessionCounter(Properties& map);
    static void AddEventCounter(Properties& map);
    static void AddAdvertisementIdAsUserProperty(Properties& map);
    static void AddLocalTime(Properties& map);
    static void AddPlatformSocialGameProperties(Properties& map);
    static void AddBankProperties(Properties& map);
    static void AddDynamicGameProperties(const DynamicGameProperties& values, Properties& map);

    // Whether the player allows notifications; set by the start-up where the reminders live.
    static void SetNotificationsAllowedQuery(std::function<bool()> query);

    static const AnalyticsConfig& Config();
    static DefaultStandardAnalyticsImpl& Impl();
    // The last events sent, oldest first.
    static std::span<const TrackedEvent> RecentEvents();
    // Events sent since the start, for views that redraw only on a change.
    static std::uint64_t TrackedCount();
    static void ClearRecentEvents();
    // Back to the state before any set-up (tests and a new start-up).
    static void ResetForTests();

private:
    static void TrackNonRevenueEvent(const std::string& eventName, Properties& properties);
};

}  // namespace Vantorel
