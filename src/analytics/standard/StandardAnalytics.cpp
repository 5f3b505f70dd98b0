/*
 * Gathers game and session facts into JSON property maps, sends them as named events through the
 * analytics router and keeps a short list of what was tracked. Setup stores the configuration and
 * the property builder, registers the play-session tracker and hooks its end-of-session callback;
 * without that tracker no event goes out. The typed track calls build a map, let the builder
 * translate the event name and end in TrackNonRevenueEvent, which adds the session properties,
 * routes the event, logs it and remembers it. User properties are refilled into one kept map, only
 * when the router asks for them. These calls share one State object.
 */
#include "analytics/standard/StandardAnalytics.h"

#include "analytics/sessions/PlaySessionTrackingService.h"
#include "analytics/standard/DefaultStandardAnalyticsImpl.h"
#include "analytics/standard/PropertyRefill.h"
#include "ads/service/AdService.h"
#include "data/Bank.h"
#include "data/Player.h"
#include "data/abtest/ABTestService.h"
#include "engine/core/Log.h"
#include "foundation/services/ServiceManager.h"
#include "util/JsonTextWriter.h"

#include <algorithm>
#include <cctype>
#include <deque>

namespace Vantorel {
namespace {

// Room made once for an event's name and text: an event of a usual size fills a reused slot
// without allocating.
constexpr std::size_t kEventNameRoom = 48;
constexpr std::size_t kEventTextRoom = 512;

// The list of recent events gets its full size here and does not grow afterwards, so recentCount,
// not the vector's size, tells how many slots hold an event.
struct State {
    State() : recent(StandardAnalytics::kRecentEventCount) {
        for (TrackedEvent& slot : recent) {
            slot.name.reserve(kEventNameRoom);
            slot.propertiesText.reserve(kEventTextRoom);
            slot.route.facebookName.reserve(kEventNameRoom);
        }
        logLine.reserve(kEventTextRoom);
    }
    std::shared_ptr<DefaultStandardAnalyticsImpl> impl;
    AnalyticsConfig config;
    std::vector<TrackedEvent> recent;  // the first recentCount are the recent events, oldest first
    std::size_t recentCount = 0;
    std::string logLine;  // the text of each event's log line, kept from event to event
    StandardAnalytics::Properties userProperties;  // refilled for each event that takes them
    DynamicGameProperties liveValues;  // filled by the game's callback for each of those
    std::function<bool()> notificationsAllowed;
    // Goes up for each remembered event and also for each clearing, so a reader can compare two
    // values to see whether the list changed.
    std::uint64_t tracked = 0;
};

// Built on the first call, so it does not depend on the order in which other statics are
// initialised.
State& GetState() {
    static State state;
    return state;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

// Appends the compact text of `properties` (as dump() writes it) to `out`.
void AppendText(const StandardAnalytics::Properties& properties, std::string& out) {
    util::JsonTextWriter& writer = util::ThreadJsonTextWriter();
    writer.Begin(out);
    writer.Value(properties);
}

// The oldest slot becomes the newest: its strings are assigned over, keeping their capacity.
void Remember(const std::string& name, const StandardAnalytics::Properties& properties, const AnalyticsRoute& route) {
    State& state = GetState();
    ++state.tracked;
    // When the list is full, the rotation brings the oldest slot to the end, where it is
    // overwritten. With three slots holding A, B, C, event D gives B, C, A and then B, C, D. Until
    // then the count grows and the next unused slot is taken.
    auto& recent = state.recent;
    if (state.recentCount == recent.size())
        std::rotate(recent.begin(), recent.begin() + 1, recent.end());
    else
        ++state.recentCount;
    TrackedEvent& slot = recent[state.recentCount - 1];
    slot.name = name;
    // AppendText adds to what is there, so the slot's old text has to go first.
    slot.propertiesText.clear();
    AppendText(properties, slot.propertiesText);
    slot.route = route;
}

// Appends where the event went ("none" for nowhere).
void AppendReached(const AnalyticsRoute& route, std::string& out) {
    // The line already holds the event's text, so being empty is judged against this starting
    // length. Adjust plus a queued Amplitude appends "Adjust, Amplitude (queued)".
    const std::size_t start = out.size();
    const auto add = [&](std::string_view name) {
        if (out.size() != start) out += ", ";
        out += name;
    };
    if (route.adjust) add("Adjust");
    if (route.amplitude == AnalyticsRoute::Amplitude::eSent) add("Amplitude");
    if (route.amplitude == AnalyticsRoute::Amplitude::eQueued) add("Amplitude (queued)");
    if (route.facebook) {
        add("Facebook as ");
        out += route.facebookName;
    }
    if (out.size() == start) out += "none";
}

}  // namespace

const AnalyticsConfig& StandardAnalytics::Config() { return GetState().config; }

// Creates the default builder when setup has not supplied one, so callers need no null check. Do
// not keep the reference across SetupAnalytics or ResetForTests, which replace the builder.
DefaultStandardAnalyticsImpl& StandardAnalytics::Impl() {
    auto& impl = GetState().impl;
    if (!impl) impl = std::make_shared<DefaultStandardAnalyticsImpl>();
    return *impl;
}

// Parses the stored text anew on each call. Exceptions are turned off, so text that does not parse
// gives a discarded JSON value.
StandardAnalytics::Properties TrackedEvent::Properties() const {
    return StandardAnalytics::Properties::parse(propertiesText, nullptr, false);
}

// The span looks straight into the kept slots: tracking another event may shift or overwrite them,
// so copy what must outlast it.
std::span<const TrackedEvent> StandardAnalytics::RecentEvents() {
    const State& state = GetState();
    return {state.recent.data(), state.recentCount};
}
void StandardAnalytics::ClearRecentEvents() {
    // Only the count is reset; the slots keep their strings and the room in them for later events.
    GetState().recentCount = 0;
    ++GetState().tracked;
}
std::uint64_t StandardAnalytics::TrackedCount() { return GetState().tracked; }

void StandardAnalytics::ResetForTests() { GetState() = State{}; }

// The query runs each time the user properties are made. With an empty function, notif_allowed is
// left out.
void StandardAnalytics::SetNotificationsAllowedQuery(std::function<bool()> query) {
    GetState().notificationsAllowed = std::move(query);
}

void StandardAnalytics::TrackEvent(const std::string& eventName, Properties& properties) {
    TrackNonRevenueEvent(eventName, properties);
}

void StandardAnalytics::TrackNonRevenueEvent(const std::string& eventName, Properties& properties) {
    auto* router = GetService<AnalyticsService>();
    const AnalyticsConfig& config = Config();
    // An Amplitude key is demanded only while Amplitude is enabled. An event stopped here is
    // neither routed nor remembered, and the tracked count stays as it was.
    if (!router || !GetService<PlaySessionTrackingService>() ||
        (config.amplitude != TrackingOption::eDisabled && config.amplitudeApiKey.empty())) {
        engine::LogWarning("Misconfiguration of the StandardAnalytics module");
        return;
    }
    if (!properties.is_object()) properties = Properties::object();
    // Writes into the caller's own map, so the session properties also show up in the log line and
    // the remembered event.
    AddSessionProperties(properties);
    // Most events go to no route that takes user properties: they are made only when asked for.
    struct UserProperties final : AnalyticsService::UserPropertiesSource {
        // Refills the map on the first request and returns the same one to further requests for
        // this event. The map is shared state that a later event refills, so its contents must be
        // used or copied before then.
        Properties& Make() override {
            Properties& map = GetState().userProperties;
            if (!made) RefillAmplitudeUserProperties(map);
            made = true;
            return map;
        }
        bool made = false;
    } userProperties;
    router->TrackEvent(eventName, &properties, userProperties);
    // Making them hands the advertising id over once; an event that did not make them still does.
    if (!userProperties.made) {
        // The call is made for its effect on the builder; whatever it writes into this map is
        // dropped.
        Properties unused;
        AddAdvertisementIdAsUserProperty(unused);
    }
    // Read after TrackEvent, so that the route describes this event and not the one before.
    const AnalyticsRoute& route = router->LastRoute();
    std::string& line = GetState().logLine;
    line.clear();
    AppendText(properties, line);
    line += " -> ";
    AppendReached(route, line);
    engine::LogInfo("[StandardAnalytics | TrackEvent] {} {}", eventName, line);
    Remember(eventName, properties, route);
}

void StandardAnalytics::SetupAnalytics(AnalyticsConfig config) {
    State& state = GetState();
    // The builder is taken before config is moved from, and both are stored before the user
    // properties are generated below, since those read them through Impl() and Config().
    state.impl = config.impl ? config.impl : std::make_shared<DefaultStandardAnalyticsImpl>();
    state.config = std::move(config);

    auto* router = GetService<AnalyticsService>();
    if (router) {
        Properties user = GenerateAmplitudeUserProperties();
        router->AddAmplitudeSuperProperties(user);
        if (state.config.adjust != TrackingOption::eDisabled && !state.config.adjustAppToken.empty())
            router->SetAdjustAttributionChangedCallback([](const AdjustTrackingInfo& info, bool restored) {
                // A restored attribution is passed over; only one that is not restored produces an
                // event.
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
    // Comes last because TrackNonRevenueEvent refuses events until the play-session tracker is
    // registered.
    TrackFirstLaunchIfNeeded();
}

// The builder holds the record, so a game's own builder decides whether this launch still counts
// as the first.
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
    // Only a local notification carries its context along. Any other kind than local or push
    // leaves the type at its default.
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
    // With nothing but zero amounts no event is sent: Coins at 0 stops here, Coins at 50 goes on
    // with coins_spent = 50. The balances from before are extra, so their result is not checked.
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
    // An event type matching neither case leaves the name null, and nothing is sent.
    const char* name = nullptr;
    if (info._eventType == TosEventInfo::EventType::PopupShown) name = Events::TosPopupShown;
    if (info._eventType == TosEventInfo::EventType::Accepted) name = Events::TosAccepted;
    if (!name) return;
    Properties map = Properties::object();
    Impl().SetTosEventProperties(info, map);
    TrackEvent(Impl().GetCustomEventName(name), map);
}

// Writes one entry per currency, its key made of prefix, lower-cased id and suffix, and returns
// whether it wrote one. An empty list gives false. Ids differing only in case share a key, and the
// later amount replaces the earlier.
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
    RefillAmplitudeUserProperties(map);
    return map;
}

// Keep the order of the Set calls steady: PropertyRefill reuses an entry only where it finds the
// same key as last time. If an optional entry such as notif_allowed appears or vanishes, the
// result is still right, but the entries from there on are made anew.
void StandardAnalytics::RefillAmplitudeUserProperties(Properties& map) {
    State& state = GetState();
    DefaultStandardAnalyticsImpl& impl = Impl();
    PropertyRefill refill(map);
    refill.Set("player_id", "");
    refill.Set("vantorel_id", "");
    impl.AddPlatformSocialGameProperties(refill);
    refill.Set("store", "GooglePlay");
    impl.AddBankProperties(refill, Config().playerBankCurrenciesToReport);
    if (const auto& allowed = state.notificationsAllowed) refill.Set("notif_allowed", allowed());
    if (auto* tests = GetService<ABTestService>()) {
        std::vector<std::string> groups = tests->GetActiveTestGroups(), names = tests->GetActiveTestNames();
        // Groups and names are reported together or not at all.
        if (!groups.empty() && !names.empty()) {
            refill.Set("experiment_group", groups);
            refill.Set("experiment_names", names);
        }
    }
    if (Player* player = Player::CurrentPlayer()) {
        // Without a bank current_coin is left out; with a bank but no configured coin id it is
        // reported as 0.
        if (const Bank* bank = player->Get<Bank>())
            refill.Set("current_coin", Config().coinId.empty() ? std::int64_t{0} : bank->GetBalance(Config().coinId));
    }
    impl.AddSessionCounter(refill);
    impl.AddEventCounter(refill);
    impl.AddAdvertisementIdAsUserProperty(refill);
    impl.AddFacebookProperties(refill);
    impl.AddAdjustProperties(refill);
    if (const auto& live = Config().dynamicGamePropertiesCallback) {
        // The record outlives the event, so the plain members are reset first. A callback that
        // turns _sound_on off once and leaves it alone next time then reports true again.
        DynamicGameProperties& values = state.liveValues;
        values._user_language.assign("en");
        values._sound_on = true;
        values._music_on = true;
        values._furthest_level = nullptr;
        values._furthest_event_level = nullptr;
        live(values);
        impl.AddDynamicGameProperties(values, refill);
    }
    // Cuts off trailing entries from the previous refill that were not set this time; without it
    // they would be reported again.
    refill.Finish();
}

// The result tells whether Amplitude is enabled, not whether a router took the properties.
bool StandardAnalytics::SetCustomAmplitudeUserProperties(Properties& properties) {
    if (Config().amplitude == TrackingOption::eDisabled) return false;
    if (auto* router = GetService<AnalyticsService>()) router->AddAmplitudeSuperProperties(properties);
    return true;
}

// Collects the builder's properties in a separate map, then copies over only the keys the caller
// lacks. A key already present keeps the caller's value and is merely logged.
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
    if (const auto& live = Config().dynamicGamePropertiesCallback) {
        // A fresh record, unlike the kept one used for user properties, so the callback also
        // starts with an empty custom map.
        DynamicGameProperties values;
        live(values);
        impl.AddDynamicGameProperties(values, all);
    }

    std::vector<std::pair<std::string, bool>> clashes;
    for (auto it = all.begin(); it != all.end(); ++it) {
        const auto existing = properties.find(it.key());
        if (existing == properties.end()) {
            properties[it.key()] = it.value();
        } else {
            // Compares the written texts, so 1 and 1.0 count as different although the JSON values
            // compare equal.
            clashes.emplace_back(it.key(), existing->dump() == it.value().dump());
        }
    }
    if (clashes.empty()) return;
    engine::LogInfo("Standard Analytics - Dynamic Properties clashing:");
    for (const auto& [key, identical] : clashes)
        engine::LogInfo("{} overwritten with {} value", key, identical ? "identical" : "different");
}

// The forwarders from here on add one group of properties to the caller's map, going through
// Impl() each time so that they follow a builder replaced by setup.
void StandardAnalytics::AddFacebookProperties(Properties& map) { Impl().AddFacebookProperties(map); }
void StandardAnalytics::AddAdjustProperties(Properties& map) { Impl().AddAdjustProperties(map); }
void StandardAnalytics::AddSessionProperties(Properties& map) { Impl().AddSessionProperties(map); }
void StandardAnalytics::AddSessionCounter(Properties& map) { Impl().AddSessionCounter(map); }
void StandardAnalytics::AddEventCounter(Properties& map) { Impl().AddEventCounter(map); }
void StandardAnalytics::AddAdvertisementIdAsUserProperty(Properties& map) { Impl().AddAdvertisementIdAsUserProperty(map); }
void StandardAnalytics::AddLocalTime(Properties& map) { Impl().AddLocalTime(map); }
void StandardAnalytics::AddPlatformSocialGameProperties(Properties& map) { Impl().AddPlatformSocialGameProperties(map); }
// Supplies the currency list from the configuration, which the builder expects as an argument.
void StandardAnalytics::AddBankProperties(Properties& map) { Impl().AddBankProperties(map, Config().playerBankCurrenciesToReport); }
void StandardAnalytics::AddDynamicGameProperties(const DynamicGameProperties& values, Properties& map) {
    Impl().AddDynamicGameProperties(values, map);
}

}  // namespace Vantorel
