/*
 * Routes each tracked event to Adjust, Amplitude and Facebook, in that order, by the rules in the
 * configuration, and records in _lastRoute where it went. Amplitude events wait in a queue while
 * the kill switch's answer is outstanding; Update asks for it, and the answer replaces the
 * Amplitude option and replays the queue. The constructor starts the Adjust and Amplitude clients
 * that are enabled and follows the player's tracking permission, and the destructor undoes the
 * subscription and shuts the clients down.
 */
#include "analytics/router/AnalyticsService.h"

#include "analytics/AnalyticsClock.h"
#include "analytics/backends/AnalyticsBackends.h"
#include "analytics/router/AmplitudeKillSwitchService.h"
#include "analytics/standard/PropertyRefill.h"
#include "analytics/standard/StandardAnalytics.h"
#include "data/Player.h"
#include "data/local/LocalDataService.h"
#include "data/permissions/PermissionDatastore.h"
#include "engine/console/DebugConsole.h"
#include "engine/core/Log.h"
#include "foundation/services/ServiceManager.h"

#include <random>

namespace Vantorel {
namespace {

using Properties = AnalyticsService::Properties;
using PermissionDelegate = Patterns::Observer::Callback<PermissionData>::Delegate;

// Seconds the uploads in flight may hold up the end of the process.
constexpr double kExitWaitSeconds = 2.0;

bool IsGloballySkipped(std::string_view name) {
    for (std::string_view skipped : StandardAnalytics::kGlobalEventsToSkipOnAmplitude)
        if (skipped == name) return true;
    return false;
}

// The caller's user map, or an empty one made when first asked for.
class GivenUserProperties final : public AnalyticsService::UserPropertiesSource {
public:
    explicit GivenUserProperties(Properties* given) : _given(given) {}
    Properties& Make() override {
        if (_given) return *_given;
        // A default JSON value is null, so it is turned into an object first; later calls return
        // the same map with its contents kept.
        if (!_empty.is_object()) _empty = Properties::object();
        return _empty;
    }

private:
    // Not owned; null when the caller passed no map.
    Properties* _given;
    Properties _empty;
};

AdjustTrackingInfo ToInfo(const platform::Attribution& attribution) {
    // The values are matched by position and are all strings, so a wrong order would still
    // compile: it must follow the order of the fields in AdjustTrackingInfo.
    return {attribution.trackerToken, attribution.trackerName, attribution.network,
            attribution.campaign,     attribution.adgroup,     attribution.creative};
}

}  // namespace

AnalyticsService::AnalyticsService(AnalyticsConfig config) : _config(std::move(config)) {
    engine::LogInfo("Analytics Env: {}", ToString(_config.env));

    if (Player* player = Player::CurrentPlayer()) {
        if (auto* permissions = player->Get<PermissionDatastore>()) {
            _permissionStore = permissions;
            // Anything but an explicit denial counts as permission.
            _hasTrackingPermission =
                permissions->GetConsent(PermissionDatastore::kTargetedAnalytics) != ePermissionConsent::Denied;
            permissions->OnPermissionUpdated().Add(PermissionDelegate::Bind<&AnalyticsService::OnPermissionUpdated>(this));
        }
    }

    if (_config.adjust != TrackingOption::eDisabled) {
        platform::AttributionConfig adjust;
        adjust.appToken = _config.adjustAppToken;
        adjust.production = _config.env == eEnvironment::eProduction;
        adjust.allowSuppressLogLevel = _config.env == eEnvironment::eProduction;
        adjust.logLevel = platform::AttributionLogLevel::eVerbose;
        adjust.sendInBackground = false;
        adjust.eventBuffering = false;
        adjust.launchDeferredDeeplink = true;
        // The callback captures this router, so the client must not outlive it; the destructor's
        // Shutdown sees to that.
        adjust.attributionChanged = [this](const std::optional<platform::Attribution>& attribution) {
            AdjustAttributionChanged(attribution);
        };
        platform::AttributionSdk& sdk = AnalyticsBackends::Attribution();
        sdk.Start(std::move(adjust));
        // Picks up an attribution the client already knows; an empty one is ignored.
        AdjustAttributionChanged(sdk.CurrentAttribution());
    }

    if (_config.amplitude != TrackingOption::eDisabled) {
        platform::ProductAnalyticsSdk& sdk = AnalyticsBackends::ProductAnalytics();
        sdk.EnableLogging(true);
        sdk.Initialize(_config.amplitudeApiKey);
        // With no address or a rule of eNever there is no answer to wait for, so the switch counts
        // as answered and events go out at once instead of queueing.
        if (_config.amplitudeKillSwitchUrl.empty() ||
            _config.amplitudeKillSwitchQueryRule == AmplitudeKillSwitchQueryRule::eNever)
            _amplitudeKillSwitchInfoFetched = true;
        sdk.SetOptOut(!_hasTrackingPermission);
    }

    LoadOrDrawSampleGroup();
    engine::DebugConsole::RegisterCommand("analyticsinfo", "Logs which analytics back ends are on",
                                          [](auto) { GetDebugInfo(); });
    engine::DebugConsole::RegisterCommand("analyticsinfoext", "Logs the analytics configuration, keys masked",
                                          [](auto) { GetDebugInfoExt(); });
}

AnalyticsService::~AnalyticsService() {
    engine::DebugConsole::UnregisterCommand("analyticsinfo");
    engine::DebugConsole::UnregisterCommand("analyticsinfoext");
    // The store belongs to the player; it is only ours to unsubscribe from while that player lives.
    Player* player = Player::CurrentPlayer();
    // The remembered pointer is used only if the current player still has that very store. After a
    // change of player it may point to a store that is gone, so it is compared and not followed.
    if (_permissionStore && player && player->Get<PermissionDatastore>() == _permissionStore)
        _permissionStore->OnPermissionUpdated().Remove(PermissionDelegate::Bind<&AnalyticsService::OnPermissionUpdated>(this));
    AnalyticsBackends::Shutdown(kExitWaitSeconds);
}

void AnalyticsService::LoadOrDrawSampleGroup() {
    auto* localData = GetService<LocalDataService>();
    // Without local data the group keeps its initial value and nothing is saved.
    if (!localData) return;
    if (const std::optional<int32_t> stored = localData->GetInt(kSampleGroupLocalDataKey)) {
        _sampleGroup = *stored;
        return;
    }
    std::random_device seed;
    std::mt19937 generator(seed());
    // Both ends are included, giving 100 possible groups. The draw is stored below, so later
    // starts read the same group back and an install doesn't move in or out of a sample.
    _sampleGroup = std::uniform_int_distribution<int>(0, 99)(generator);
    localData->SetData(kSampleGroupLocalDataKey, _sampleGroup);
}

void AnalyticsService::TrackEvent(const std::string& eventToken, Properties* eventProperties,
                                  Properties* userProperties) {
    // Wraps the pointer so that a missing user map is created only if the Amplitude step asks for
    // it.
    GivenUserProperties user(userProperties);
    TrackEvent(eventToken, eventProperties, user);
}

void AnalyticsService::TrackEvent(const std::string& eventToken, Properties* eventProperties,
                                  UserPropertiesSource& userProperties) {
    // Cleared first, because the steps below only fill in the back ends they reach.
    _lastRoute = {};
    TrackEventOnAdjust(eventToken);
    // Under this rule a session_account event makes an old answer expire. Clearing the flag before
    // the Amplitude step means this event is itself queued and judged by the new answer, which the
    // next Update asks for.
    if (eventToken == "session_account" && !_config.amplitudeKillSwitchUrl.empty() &&
        _config.amplitudeKillSwitchQueryRule == AmplitudeKillSwitchQueryRule::eOncerPerSession &&
        AnalyticsClock::UtcNow() > _amplitudeKillSwitchInfoFetchedTime + kKillSwitchReaskSeconds)
        _amplitudeKillSwitchInfoFetched = false;
    TrackEventOnAmplitude(eventToken, eventProperties, userProperties);
    TrackEventOnFB(eventToken, eventProperties);
}

void AnalyticsService::TrackEventOnAdjust(const std::string& eventToken) {
    // Adjust knows events by token, so one without a configured token is not sent there.
    const std::string* token = Find(_config.adjustIds, eventToken);
    if (!token || _config.adjust == TrackingOption::eDisabled) return;
    AnalyticsBackends::Attribution().TrackEvent(*token);
    _lastRoute.adjust = true;
}

void AnalyticsService::TrackEventOnAmplitude(const std::string& eventToken, Properties* eventProperties,
                                             Properties* userProperties) {
    GivenUserProperties user(userProperties);
    TrackEventOnAmplitude(eventToken, eventProperties, user);
}

void AnalyticsService::TrackEventOnAmplitude(const std::string& eventToken, Properties* eventProperties,
                                             UserPropertiesSource& userProperties) {
    if (_config.amplitude == TrackingOption::eDisabled || IsGloballySkipped(eventToken) ||
        Contains(_config.amplitudeIgnoredEvents, eventToken))
        return;
    // The maps are made only past the checks that send nothing.
    Properties emptyEvent;
    const auto event = [&]() -> Properties& {
        if (eventProperties) return *eventProperties;
        if (!emptyEvent.is_object()) emptyEvent = Properties::object();
        return emptyEvent;
    };

    // This comes before the checks on the option because the answer will replace the option and
    // replay the event through those checks. The maps are copied into the queue, as the caller's
    // may be gone by then.
    if (!_amplitudeKillSwitchInfoFetched) {
        _amplitudeQueuedEvents.push_back({eventToken, event(), userProperties.Make()});
        _lastRoute.amplitude = AnalyticsRoute::Amplitude::eQueued;
        return;
    }
    if (_config.amplitude == TrackingOption::eNone) return;
    // An empty vital list filters nothing: eVital then lets through the same events as eAll.
    if (_config.amplitude == TrackingOption::eVital && !_config.amplitudeVitalEvents.empty() &&
        !Contains(_config.amplitudeVitalEvents, eventToken))
        return;

    Properties& user = userProperties.Make();
    // Done before the sampling check, so an event that sampling holds back still updates the
    // user's properties.
    AddAmplitudeSuperProperties(user);
    Properties& eventMap = event();
    if (!ShouldSendAmplitudeEvent(eventToken, eventMap)) return;

    {
        PropertyRefill sampleGroup(_sampleGroupProperties);
        sampleGroup.Set(kUserSampleAssignment, _sampleGroup);
        sampleGroup.Finish();
    }
    // The group takes the same path as other user properties, so it is sent only if its key is
    // among the configured super properties.
    SetSuperPropertiesOf(_sampleGroupProperties, _sampleGroupSuperProperties);

    // The event's own map goes to the SDK, which leaves out the keys not configured: no copy.
    platform::ProductAnalyticsSdk& sdk = AnalyticsBackends::ProductAnalytics();
    if (const auto* keys = Find(_config.amplitudeEventProperties, eventToken))
        sdk.LogEvent(eventToken, eventMap, *keys);
    else
        sdk.LogEvent(eventToken, eventMap);
    _lastRoute.amplitude = AnalyticsRoute::Amplitude::eSent;
}

void AnalyticsService::AddAmplitudeSuperProperties(Properties& properties) {
    SetSuperPropertiesOf(properties, _superProperties);
}

void AnalyticsService::SetSuperPropertiesOf(const Properties& properties, Properties& super) {
    // Without the product-analytics side its SDK was never started: nothing to set.
    if (!properties.is_object() || _config.amplitude == TrackingOption::eDisabled) return;
    platform::ProductAnalyticsSdk& sdk = AnalyticsBackends::ProductAnalytics();
    // The user id is set whether or not fb_email is a configured super property. A value that
    // isn't a string is passed as its JSON text.
    if (const auto email = properties.find("fb_email"); email != properties.end())
        sdk.SetUserId(email->is_string() ? email->get<std::string>() : email->dump());
    PropertyRefill refill(super);
    for (auto it = properties.begin(); it != properties.end(); ++it)
        if (Contains(_config.amplitudeSuperProperties, it.key())) refill.Set(it.key(), it.value());
    refill.Finish();
    // With no configured key present the SDK isn't called, so what it was given earlier stays as
    // it was.
    if (!super.empty()) sdk.SetUserProperties(super);
}

bool AnalyticsService::ShouldSendAmplitudeEvent(const std::string& eventName, Properties& properties) {
    const int* rate = Find(_config.amplitudeSampleSettings, eventName);
    // "ALL" is the fallback: an event's own rate wins even when it is lower.
    if (!rate) rate = Find(_config.amplitudeSampleSettings, "ALL");
    if (rate) {
        // With a rate of 20, an install in group 20 sends the event and one in group 35 does not.
        if (_sampleGroup > *rate) return false;
        // Written into the event's own map. When the caller supplied that map, the Facebook step
        // that follows sees the rate in it too.
        properties[kSamplingRate] = *rate;
        return true;
    }
    // An event without a rate isn't sampled, and says so with 100.
    properties[kSamplingRate] = 100;
    return true;
}

void AnalyticsService::TrackEventOnFB(const std::string& eventToken, const Properties* data) {
    // The supported list holds the names events are tracked under, so it is checked before any
    // renaming.
    if (_config.facebook == TrackingOption::eDisabled || !Contains(_config.facebookSupportedEvents, eventToken)) return;
    const std::string* mapped = Find(_config.facebookSupportedCustomNames, eventToken);
    const std::string& name = mapped ? *mapped : eventToken;

    // The event's own map goes to the SDK, which leaves out the keys not configured: no copy.
    platform::SocialSdk& sdk = AnalyticsBackends::Social();
    // The property list is looked up under the name being sent: for a renamed event it must be
    // configured under the custom name.
    const auto* keys = data && data->is_object() ? Find(_config.facebookEventProperties, name) : nullptr;
    if (keys)
        sdk.LogAppEvent(name, std::nullopt, *data, *keys);
    else
        sdk.LogAppEvent(name, std::nullopt, data && data->is_object() && !data->empty() ? data : nullptr);
    // Handed to the SDK, which is not yet proof of delivery.
    _lastRoute.facebook = true;
    _lastRoute.facebookName = name;
}

void AnalyticsService::Update(float /*deltaTime*/) {
    // Without the product-analytics side there is nothing to ask for (and nothing queued).
    if (!_amplitudeKillSwitchInfoFetched && _config.amplitude != TrackingOption::eDisabled) {
        // The service is created on first need and found through the registry afterwards, so a
        // later question reuses it along with its listener.
        auto* killSwitch = GetService<AmplitudeKillSwitchService>();
        if (!killSwitch) {
            ServiceManager* registry = ServiceManager::GetInstance(true);
            if (registry)
                killSwitch = registry->AddService(std::make_unique<AmplitudeKillSwitchService>(
                    _config.amplitudeKillSwitchUrl, _config.amplitudeKillSwitchApiKey,
                    [this](TrackingOption option) { OnKillSwitchRequestFinished(option); }));
        }
        // Called on each update until an answer arrives; calls made while a request is running do
        // nothing. A failed request also answers, with eNone, and so ends the asking.
        if (killSwitch) killSwitch->TryRequestKillSwitchStrategy();
    }
    AnalyticsBackends::PumpAll();
}

// A process in the background may be ended without the destructor running, so events are flushed
// here.
void AnalyticsService::OnApplicationDidEnterBackground() { AnalyticsBackends::FlushAll(); }

void AnalyticsService::OnKillSwitchRequestFinished(TrackingOption option) {
    // Must be set before the replay below, or the events would go straight back into the queue.
    _amplitudeKillSwitchInfoFetched = true;
    // The time from which the next session_account event judges whether to ask again.
    _amplitudeKillSwitchInfoFetchedTime = AnalyticsClock::UtcNow();
    // After eNone the replayed events stop at the option check and are dropped. The parser never
    // gives eDisabled, so a later question stays possible.
    _config.amplitude = option;
    // A replayed event may queue again only if the switch is cleared meanwhile, which it is not here.
    std::vector<AmplitudeEvent> queued = std::move(_amplitudeQueuedEvents);
    _amplitudeQueuedEvents.clear();
    // Only the Amplitude step is repeated, since the other two had their turn when the event was
    // tracked.
    for (AmplitudeEvent& event : queued)
        TrackEventOnAmplitude(event.eventToken, &event.eventProperties, &event.userProperties);
}

void AnalyticsService::OnPermissionUpdated(PermissionData* data) {
    if (!data || data->Id() != PermissionDatastore::kTargetedAnalytics) return;
    const bool denied = data->Consent() == ePermissionConsent::Denied;
    // True when nothing changed: a denial while permission is already off, or a consent while it
    // is on.
    if (denied == !_hasTrackingPermission) return;
    _hasTrackingPermission = !denied;
    AnalyticsBackends::ProductAnalytics().SetOptOut(!_hasTrackingPermission);
}

void AnalyticsService::AdjustAttributionChanged(const std::optional<platform::Attribution>& attribution) {
    if (!attribution) return;
    _adjustTrackingInfo = ToInfo(*attribution);
    // The second argument tells the listener which case it is: false for an attribution the client
    // has just reported, true for one already known when the listener was set.
    if (_adjustAttributionChangedCallback) _adjustAttributionChangedCallback(*_adjustTrackingInfo, false);
}

void AnalyticsService::SetAdjustAttributionChangedCallback(AttributionChangedCallback action) {
    _adjustAttributionChangedCallback = std::move(action);
    // An empty callback just removes the listener, and with Adjust off its client is not created
    // merely to be asked.
    if (!_adjustAttributionChangedCallback || _config.adjust == TrackingOption::eDisabled) return;
    if (const auto attribution = AnalyticsBackends::Attribution().CurrentAttribution())
        _adjustAttributionChangedCallback(ToInfo(*attribution), true);
}

}  // namespace Vantorel
