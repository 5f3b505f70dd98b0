#include "analytics/standard/StandardAnalytics.h"

#include "analytics/sessions/PlaySessionTrackingService.h"
#include "analytics/standard/DefaultStandardAnalyticsImpl.h"
#include "ads/service/AdService.h"
#include "data/Bank.h"
#include "data/Player.h"
#include "data/abtest/ABTestService.h"
#include "engine/core/Log.h"
#include "foundation/services/ServiceManager.h"

#include <algorithm>
#include <cctype>
#include <deque>

namespace Vantorel {
namespace {

struct State {
    std::shared_ptr<DefaultStandardAnalyticsImpl> impl;
    AnalyticsConfig config;
    std::vector<TrackedEvent> recent;
    std::function<bool()> notificationsAllowed;
    std::uint64_t tracked = 0;
};

State& GetState() {
    static State state;
    return state;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

void Remember(const std::string& name, const StandardAnalytics::Properties& properties, const AnalyticsRoute& route) {
    ++GetState().tracked;
    auto& recent = GetState().recent;
    if (recent.size() == StandardAnalytics::kRecentEventCount) recent.erase(recent.begin());
    recent.push_back({name, properties, route});
}

std::string Reached(const AnalyticsRoute& route) {
    std::string reached;
    const auto add = [&](std::string_view name) {
        if (!reached.empty()) reached += ", ";
        reached += name;
    };
    if (route.adjust) add("Adjust");
    if (route.amplitude == AnalyticsRoute::Amplitude::eSent) add("Amplitude");
    if (route.amplitude == AnalyticsRoute::Amplitude::eQueued) add("Amplitude (queued)");
    if (route.facebook) add("Facebook as " + route.facebookName);
    return reached.empty() ? "none" : reached;
}

}  // namespace

const AnalyticsConfig& StandardAnalytics::Config() { return GetState().config; }

DefaultStandardAnalyticsImpl& StandardAnalytics::Impl() {
    auto& impl = GetState().impl;
    if (!impl) impl = std::make_shared<DefaultStandardAnalyticsImpl>();
    return *impl;
}

const std::vector<TrackedEvent>& StandardAnalytics::RecentEvents() { return GetState().recent; }
void StandardAnalytics::ClearRecentEvents() {
    GetState().recent.clear();
    ++GetState().tracked;
}
std::uint64_t StandardAnalytics::TrackedCount() { return GetState().tracked; }

void StandardAnalytics::ResetForTests() { GetState() = State{}; }

void StandardAnalytics::SetNotificationsAllowedQuery(std::function<bool()> query) {
    GetState().notificationsAllowed = std::move(query);
}

void StandardAnalytics::TrackEvent(const std::string& eventName, Properties& properties) {
    TrackNonRevenueEvent(eventName, properties);
}

void StandardAnalytics::TrackNonRevenueEvent(const std::string& eventName, Properties& properties) {
    auto* router = GetService<AnalyticsService>();
    const AnalyticsConfig& config = Config();
    if (!router || !GetService<PlaySessionTrackingService>() ||
        (config.amplitude != TrackingOption::eDisabled && config.amplitudeApiKey.empty())) {
        engine::LogWarning("Misconfiguration of the StandardAnalytics module");
        return;
    }
    if (!properties.is_object()) properties = Properties::object();
    AddSessionProperties(properties);
    // Most events go to no route that takes user properties: they are made only when asked for.
    struct UserProperties final : AnalyticsService::UserPropertiesSource {
        Properties& Make() override {
            if (!made) map = GenerateAmplitudeUserProperties();
            made = true;
            return map;
        }
        Properties map;
        bool made = false;
    } userProperties;
    router->TrackEvent(eventName, &properties, userProperties);
    // Making them hands the advertising id over once; an event that did not make them still does.
    if (!userProperties.made) AddAdvertisementIdAsUserProperty(userProperties.map);
    const AnalyticsRoute& route = router->LastRoute();
    engine::LogInfo("[StandardAnalytics | TrackEvent] {} {} -> {}", eventName, properties.dump(), Reached(route));
    Remember(eventName, properties, route);
}

void StandardAnalytics::SetupAnalytics(AnalyticsConfig config) {
    State& state = GetState();
    state.impl = config.impl ? config.impl : std::make_shared<DefaultStandardAnalyticsImpl>();
    state.config = std::move(config);

    auto* router = GetService<AnalyticsService>();
    if (router) {
        Properties user = GenerateAmplitudeUserProperties();
        router->AddAmplitudeSuperProperties(user);
        if (state.config.adjust != TrackingOption::eDisabled && !state.config.adjustAppToken.empty())
            router->SetAdjustAttributionChangedCallback([](const AdjustTrackingInfo& info, bool restored) {
                if (!restored) OnAdjustTrackingInfoChanged(info);
            });
    }

    PlaySessionTrackingService* tracker = nullptr;
    if (ServiceManager* registry = ServiceManager::GetInstance(true))
        tracker = registry->AddService(std::make_unique<PlaySessionTrackingService>());
    if (tracker) {
        if (auto* ads = GetService<AdService>()) ads->SetTrackingService(tracker);
        tracker->AddSessionEndedCallback(&StandardAnalytics::DidFinishPlaySession);
    }
    TrackFirstLaunchIfNeeded();
}

void StandardAnalytics::TrackFirstLaunchIfNeeded() {
    if (Impl().GetHasTrackedFirstLaunch()) return;
    TrackFirstLaunch();
    Impl().SetHasTrackedFirstLaunch();
}

void StandardAnalytics::TrackFirstLaunch() {
    Properties map = Properties::object();
    TrackEvent(Impl().GetCustomEventName(Events::FirstLaunch), map);
}

std::int32_t StandardAnalytics::GetFirstLaunchTime() { return Impl().GetFirstLaunchTime(); }

void StandardAnalytics::DidFinishPlaySession(PlaySession& session) {
    SessionAccountInfo info;
    info._start_time = session._startTime;
    info._end_time = session._endTime;
    info._duration = session._duration;
    info._session_counter = session._number;
    info._xpromo_shown = session._xpromo_shown;
    if (session._startNotificationKind == "local") {
        info._notificationType = SessionAccountInfo::NotificationType::Local;
        info._notificationContext = session._startNotificationContext;
    } else if (session._startNotificationKind == "push") {
        info._notificationType = SessionAccountInfo::NotificationType::Push;
    }
    info._ads_requested = session._ads_requested;
    info._ads_started = session._ads_started;
    info._ads_seen = session._ads_seen;
    info._ads_clicked = session._ads_clicked;
    info._ads_seen_why = session._ads_seen_why;
    info._unfilledAds = session._ads_unfilled;
    info._activeDay = session._active_day;
    info._levelsPlayed = session._levels_played;
    TrackSessionAccount(info);
}

void StandardAnalytics::TrackSessionAccount(SessionAccountInfo& info) {
    Properties map = Properties::object();
    Impl().SetSessionAccountProperties(info, map);
    TrackEvent(Impl().GetCustomEventName(Events::SessionAccount), map);
}

void StandardAnalytics::OnAdjustTrackingInfoChanged(const AdjustTrackingInfo& /*info*/) {
    Properties map = Properties::object();
    TrackEvent(Impl().GetCustomEventName(Events::AdjustAttribution), map);
}

void StandardAnalytics::TrackCurrencySpent(CurrencySpentInfo& info) {
    Properties map = Properties::object();
    Impl().SetCurrencySpentProperties(info, map);
    if (!AddCurrencyQuantityList(info._currencies_spent, "", "_spent", map, true)) return;
    if (Config().extraCurrencyParameters) AddCurrencyQuantityList(info._currencies_before, "", "_before", map, true);
    TrackEvent(Impl().GetCustomEventName(Events::CurrencySpent), map);
}

void StandardAnalytics::TrackSocialEvent(SocialEventInfo& info) {
    Properties map = Properties::object();
    Impl().SetSocialEventProperties(info, map);
    TrackEvent(Impl().GetCustomEventName(Events::SocialEvent), map);
}

void StandardAnalytics::TrackTosEvent(TosEventInfo& info) {
    const char* name = nullptr;
    if (info._eventType == TosEventInfo::EventType::PopupShown) name = Events::TosPopupShown;
    if (info._eventType == TosEventInfo::EventType::Accepted) name = Events::TosAccepted;
    if (!name) return;
    Properties map = Properties::object();
    Impl().SetTosEventProperties(info, map);
    TrackEvent(Impl().GetCustomEventName(name), map);
}

bool StandardAnalytics::AddCurrencyQuantityList(const CurrencyAmounts& currencies, std::string_view prefix,
                                                std::string_view suffix, Properties& dictionary, bool skipZeroes) {
    bool added = false;
    for (const auto& [id, amount] : currencies) {
        if (skipZeroes && amount == 0) continue;
        dictionary[std::string(prefix) + Lower(id) + std::string(suffix)] = amount;
        added = true;
    }
    return added;
}

StandardAnalytics::Properties StandardAnalytics::GenerateAmplitudeUserProperties() {
    Properties map = Properties::object();
    map["player_id"] = "";
    map["vantorel_id"] = "";
    AddPlatformSocialGameProperties(map);
    map["store"] = "GooglePlay";
    AddBankProperties(map);
    if (const auto& allowed = GetState().notificationsAllowed) map["notif_allowed"] = allowed();
    if (auto* tests = GetService<ABTestService>()) {
        std::vector<std::string> groups = tests->GetActiveTestGroups(), names = tests->GetActiveTestNames();
        if (!groups.empty() && !names.empty()) {
            map["experiment_group"] = std::move(groups);
            map["experiment_names"] = std::move(names);
        }
    }
    if (Player* player = Player::CurrentPlayer()) {
        if (const Bank* bank = player->Get<Bank>())
            map["current_coin"] = Config().coinId.empty() ? std::int64_t{0} : bank->GetBalance(Config().coinId);
    }
    AddSessionCounter(map);
    AddEventCounter(map);
    AddAdvertisementIdAsUserProperty(map);
    AddFacebookProperties(map);
    AddAdjustProperties(map);
    if (Config().dynamicGamePropertiesCallback) AddDynamicGameProperties(Config().dynamicGamePropertiesCallback(), map);
    return map;
}

bool StandardAnalytics::SetCustomAmplitudeUserProperties(Properties& properties) {
    if (Config().amplitude == TrackingOption::eDisabled) return false;
    if (auto* router = GetService<AnalyticsService>()) router->AddAmplitudeSuperProperties(properties);
    return true;
}

void StandardAnalytics::AddDynamicProperties(Properties& properties) {
    Properties all = Properties::object();
    DefaultStandardAnalyticsImpl& impl = Impl();
    impl.AddDynamicProperties(all);
    impl.AddFacebookProperties(all);
    impl.AddAdjustProperties(all);
    impl.AddSessionProperties(all);
    impl.AddSessionCounter(all);
    impl.AddEventCounter(all);
    impl.AddLocalTime(all);
    impl.AddPlatformSocialGameProperties(all);
    AddBankProperties(all);
    if (Config().dynamicGamePropertiesCallback) impl.AddDynamicGameProperties(Config().dynamicGamePropertiesCallback(), all);

    std::vector<std::pair<std::string, bool>> clashes;
    for (auto it = all.begin(); it != all.end(); ++it) {
        const auto existing = properties.find(it.key());
        if (existing == properties.end()) {
            properties[it.key()] = it.value();
        } else {
            clashes.emplace_back(it.key(), existing->dump() == it.value().dump());
        }
    }
    if (clashes.empty()) return;
    engine::LogInfo("Standard Analytics - Dynamic Properties clashing:");
    for (const auto& [key, identical] : clashes)
        engine::LogInfo("{} overwritten with {} value", key, identical ? "identical" : "different");
}

void StandardAnalytics::AddFacebookProperties(Properties& map) { Impl().AddFacebookProperties(map); }
void StandardAnalytics::AddAdjustProperties(Properties& map) { Impl().AddAdjustProperties(map); }
void StandardAnalytics::AddSessionProperties(Properties& map) { Impl().AddSessionProperties(map); }
void StandardAnalytics::AddSessionCounter(Properties& map) { Impl().AddSessionCounter(map); }
void StandardAnalytics::AddEventCounter(Properties& map) { Impl().AddEventCounter(map); }
void StandardAnalytics::AddAdvertisementIdAsUserProperty(Properties& map) { Impl().AddAdvertisementIdAsUserProperty(map); }
void StandardAnalytics::AddLocalTime(Properties& map) { Impl().AddLocalTime(map); }
void StandardAnalytics::AddPlatformSocialGameProperties(Properties& map) { Impl().AddPlatformSocialGameProperties(map); }
void StandardAnalytics::AddBankProperties(Properties& map) { Impl().AddBankProperties(map, Config().playerBankCurrenciesToReport); }
void StandardAnalytics::AddDynamicGameProperties(const DynamicGameProperties& values, Properties& map) {
    Impl().AddDynamicGameProperties(values, map);
}

}  // namespace Vantorel
