// The game's analytics configuration and the social SDK's start, steps of the full start-up.
#include "ads/pacing/AdServiceWiring.h"
#include "analytics/AnalyticsPlatform.h"
#include "analytics/backends/AnalyticsBackends.h"
#include "analytics/devview/AnalyticsDeveloperView.h"
#include "analytics/router/AnalyticsService.h"
#include "analytics/sessions/PlaySessionTrackingService.h"
#include "analytics/standard/DefaultStandardAnalyticsImpl.h"
#include "analytics/standard/PropertyRefill.h"
#include "analytics/standard/StandardAnalytics.h"
#include "bootstrap/AppFoundation.h"
#include "data/PlayerImpl.h"
#include "data/ProgressDataStore.h"
#include "engagement/notifications/NotificationConfig.h"
#include "engine/core/Log.h"
#include "engine/system/BuildInfo.h"
#include "foundation/services/ServiceManager.h"
#include "util/BuildSettings.h"

namespace Vantorel {
namespace {

// The result can be null, and both users then fall back to fixed starting values.
ProgressDataStore* Progress() { return PlayerImpl::CurrentPlayer()->Get<ProgressDataStore>(); }

// Fills in the properties that change during play. It is handed to the analytics configuration as
// a callback, so progress is read at the time of each call and not once at start-up.
void LiveProperties(DynamicGameProperties& values) {
    const ProgressDataStore* progress = Progress();
    PropertyRefill refill(values._customProperties);
    refill.Set("game_id", AppFoundation::kGameID);
    // The names do not line up one to one: furthest_level carries LevelCounter(), while
    // level_counter carries LevelAttempts(). Without a progress store they read 1 and 0.
    refill.Set("furthest_level", progress ? progress->LevelCounter() : 1);
    refill.Set("level_counter", progress ? progress->LevelAttempts() : 0);
    refill.Finish();
}

// Translates by name between two separate enumerations, so neither depends on the numeric values
// of the other. A new moment needs its own case here.
NotificationConfig::ScheduleTimeRestriction ToRestriction(PlaySessionTrackingService::eScheduleMoment moment) {
    using Moment = PlaySessionTrackingService::eScheduleMoment;
    switch (moment) {
        case Moment::eOnAppResume: return NotificationConfig::OnAppResume;
        case Moment::eOnAppSuspend: return NotificationConfig::OnAppSuspend;
        case Moment::eOnSessionStart: return NotificationConfig::OnSessionStart;
        case Moment::eOnSessionEnd: return NotificationConfig::OnSessionEnd;
    }
    // Reached only by a value outside the enumeration, which is treated as a resume.
    return NotificationConfig::OnAppResume;
}

// Two questions decide the variable parts: the platform selects the Adjust token and event ids,
// and the build type selects the Adjust environment and the Amplitude key. The rest is the same
// for every build, except that Amplitude is switched off at the end when its key is empty.
AnalyticsConfig GameAnalyticsConfig() {
    const bool development = engine::IsDevelopmentBuild();
    const bool android = IsAndroid();
    AnalyticsConfig config;
    config.impl = std::make_shared<DefaultStandardAnalyticsImpl>();
    config.adjust = TrackingOption::eAll;
    // Whatever is not Android gets the iOS values, here and in the ids below.
    config.adjustAppToken = android ? AppFoundation::kAdjustAppTokenGP() : AppFoundation::kAdjustAppTokeniOS();
    config.env = development ? eEnvironment::eSandbox : eEnvironment::eProduction;
    config.adjustIds = {
        {"level_account", android ? AppFoundation::kAdjustLevelAccountGP() : AppFoundation::kAdjustLevelAccountiOS()},
        {"milestone_level50", android ? AppFoundation::kAdjustMilestone50GP() : AppFoundation::kAdjustMilestone50iOS()},
        {"milestone_level100", android ? AppFoundation::kAdjustMilestone100GP() : AppFoundation::kAdjustMilestone100iOS()},
    };
    // eNone is not the same as switched off: the checks in this code treat only eDisabled that
    // way, so ReportUnsentBackEnds still asks for the status of Amplitude.
    config.amplitude = TrackingOption::eNone;
    config.amplitudeApiKey = development ? AppFoundation::kAmplitudeApiKeyDevelopment() : AppFoundation::kAmplitudeApiKeyRelease();
    config.amplitudeKillSwitchUrl = AppFoundation::kAmplitudeKillSwitchURL();
    config.amplitudeKillSwitchApiKey = AppFoundation::kAmplitudeKillSwitchAPIKey();
    config.amplitudeIgnoredEvents = {"level_start_ga",           "level_account_ga",   "level_account_facebook",
                                     "session_account_facebook", "milestone_level50",  "milestone_level100",
                                     "track_custom_dimensions"};
    config.amplitudeVitalEvents = {"first_launch", "session_account"};
    config.amplitudeSuperProperties = {"furthest_level", "level_counter",   "store",          "game_id",
                                       "session_counter", "experiment_group", "experiment_names", "adjust_network",
                                       "adjust_trackerToken", "adjust_campaign", "adjust_adgroup", "adjust_creative"};
    config.amplitudeEventProperties = {
        {"first_launch", {}},
        {"session_account",
         {"session_counter", "ads_requested", "ads_started", "ads_seen", "ads_clicked", "ads_unfilled", "ads_seen_why",
          "active_day"}},
        {"level_account", {"level_id", "score", "point_score", "outcome", "replay", "attempts"}},
        {"xpromo_followed", {"context", "from_game", "to_game", "creative_id", "intention", "deeplink"}},
    };
    config.amplitudeKillSwitchQueryRule = AmplitudeKillSwitchQueryRule::eOncerPerSession;
    config.facebook = TrackingOption::eAll;
    config.facebookSupportedEvents = {"session_account_facebook", "level_account_facebook"};
    // Maps the name used when tracking to the name for Facebook, so "level_account_facebook"
    // becomes "level_account".
    config.facebookSupportedCustomNames = {{"level_account_facebook", "level_account"},
                                           {"session_account_facebook", "session_account"}};
    // Keyed by the names on the right-hand side of the mapping above, without the "_facebook"
    // ending. Renaming an event there means changing its key here as well.
    config.facebookEventProperties = {{"level_account", {"score", "store", "session_counter", "level_counter"}},
                                      {"session_account", {"store", "session_counter", "level_counter"}}};
    config.dynamicGamePropertiesCallback = &LiveProperties;
    config.extraCurrencyParameters = false;

    // A build without a product-analytics key cannot use the service; everything else still tracks.
    if (config.amplitudeApiKey.empty()) config.amplitude = TrackingOption::eDisabled;
    return config;
}

// Once per process: which services keep their events in the outbox because the build names no intake or key.
void ReportUnsentBackEnds(const AnalyticsConfig& config) {
    std::string idle;
    // Puts a comma before every name but the first, giving for example "Adjust, Facebook".
    const auto add = [&](std::string_view name) { idle += idle.empty() ? std::string(name) : ", " + std::string(name); };
    if (config.adjust != TrackingOption::eDisabled && !AnalyticsBackends::Attribution().Status().canSend) add("Adjust");
    // Amplitude is mentioned even when disabled, because GameAnalyticsConfig disables it for want
    // of a key. The other two are skipped when disabled.
    if (config.amplitude == TrackingOption::eDisabled)
        add("Amplitude (no key: off)");
    else if (!AnalyticsBackends::ProductAnalytics().Status().canSend)
        add("Amplitude");
    if (config.facebook != TrackingOption::eDisabled && !AnalyticsBackends::Social().Status().canSend) add("Facebook");
    if (!idle.empty())
        engine::LogInfo("[AppFoundation | InitAnalytics] No intake address or key in this build for {}: their events "
                        "stay in the outboxes, nothing is sent",
                        idle);
}

}  // namespace

void AppFoundation::InitFacebook() {
    platform::SocialSdk& social = AnalyticsBackends::Social();
    // Returning here also skips the callback, so an initialised SDK is not activated again and the
    // session event is not repeated.
    if (social.IsInitialized()) return;
    social.Init(&AppFoundation::OnFBInitialised);
}

void AppFoundation::OnFBInitialised() {
    platform::SocialSdk& social = AnalyticsBackends::Social();
    // The callback does not carry a result, so success is read from the SDK itself. On failure
    // neither the activation nor the session event takes place.
    if (!social.IsInitialized()) {
        engine::LogError("Failed to Initialize the Facebook SDK");
        return;
    }
    social.ActivateApp();
    PlaySessionTrackingService* tracker = GetService<PlaySessionTrackingService>();
    // The event needs a session number, so a tracker is registered here if none exists yet.
    // Without a service registry it stays null and the number is sent as 0.
    if (!tracker) {
        if (ServiceManager* registry = ServiceManager::GetInstance(true))
            tracker = registry->AddService(std::make_unique<PlaySessionTrackingService>());
    }
    StandardAnalytics::Properties properties = StandardAnalytics::Properties::object();
    properties["store"] = RunningPlatformName();
    properties["session_counter"] = tracker ? tracker->GetCurrentSessionNumber() : 0;
    const ProgressDataStore* progress = Progress();
    properties["level_counter"] = progress ? progress->LevelAttempts() : 0;
    // The three properties set above are the ones that facebookEventProperties lists for
    // "session_account", the name this event is mapped to for Facebook.
    StandardAnalytics::TrackEvent("session_account_facebook", properties);
}

// Connects session moments to notifications and ad services to session tracking, then builds one
// configuration and uses it for the analytics service, the log report and the tracking setup, in
// that order.
void AppFoundation::InitAnalytics() {
    PlaySessionTrackingService::SetScheduleHook([](PlaySessionTrackingService::eScheduleMoment moment) {
        // The instance is checked at every moment, not once here, so moments that come before a
        // notification configuration exists schedule nothing.
        if (NotificationConfig::GetInstance()) NotificationConfig::ScheduleNotifications(ToRestriction(moment));
    });
    // An ad service made after this point finds the session tracking through the wiring.
    AdServiceWiring wiring = GetAdServiceWiring();
    // The wiring is read, completed and written back, so its other members survive and a
    // findTracker that is already set is kept.
    if (!wiring.findTracker)
        wiring.findTracker = []() -> AdActivityTracker* { return GetService<PlaySessionTrackingService>(); };
    SetAdServiceWiring(std::move(wiring));
    AnalyticsConfig config = GameAnalyticsConfig();
    ServiceManager* registry = ServiceManager::GetInstance(true);
    if (registry) registry->AddService(std::make_unique<AnalyticsService>(config));
    ReportUnsentBackEnds(config);
    // The configuration is moved away here, so the service and the report, which both read it,
    // have to come first.
    StandardAnalytics::SetupAnalytics(std::move(config));
    if (engine::IsDevelopmentBuild()) AnalyticsDeveloperView::Create();
}

}  // namespace Vantorel
