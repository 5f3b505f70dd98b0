/*
 * Fills the property maps of standard analytics events from the player, the session tracker, the
 * analytics router and the info structs that callers pass in. Several groups can be written either
 * to a plain map or to a refill; both overloads pass through one template, so the keys stay the
 * same. When a needed service or player is absent, the group is left out and the event goes on
 * without it. The object itself remembers the advertising identifier, whether that was already
 * added, and the custom event names, while the first-launch mark lives in the local data service.
 */
#include "analytics/standard/DefaultStandardAnalyticsImpl.h"

#include "analytics/AnalyticsClock.h"
#include "analytics/router/AnalyticsService.h"
#include "analytics/sessions/PlaySessionTrackingService.h"
#include "data/Bank.h"
#include "data/Player.h"
#include "data/local/LocalDataService.h"
#include "engine/core/Log.h"
#include "foundation/services/ServiceManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace Vantorel {
namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char above 127 can have.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

// Days from 1970-01-01 to a civil date and back (proleptic Gregorian).
void CivilFromDays(std::int64_t days, int& year, unsigned& month, unsigned& day) {
    // Moves day 0 to 1 March of year 0. Years then begin in March and the leap day falls at the
    // end of a year, where it does not shift the months. Day 0 of 1970 becomes 719468.
    days += 719468;
    // An era is 400 years, or 146097 days. The subtraction makes the division round down for
    // negative days, so -1 falls in era -1. For 719468 the era is 4 and the remaining day is
    // 135080.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    // Takes out the leap days before dividing by 365, giving a year from 0 to 399. In the example
    // (135080 - 92 + 3 - 0) / 365 is 369, and the next line gives day 306 of that year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0, and five of them span 153 days. Day 306 gives 10, which is
    // January, and the day below comes out as 1.
    const unsigned mp = (5 * doy + 2) / 153;
    day = doy - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the March-based year before, so they add one: 369 + 1600 + 1
    // is 1970.
    year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2 ? 1 : 0));
}

// Sets on a map as map[key] = value does; the refill's twin for the maps added to.
struct MapSink {
    // Borrowed, not owned: the sink must not outlive the caller's map.
    DefaultStandardAnalyticsImpl::Properties& map;
    template <class T>
    void Set(std::string_view key, const T& value) {
        map[std::string(key)] = value;
    }
    bool Contains(std::string_view key) const { return map.contains(key); }
};

template <class Sink>
void AdjustInto(Sink& sink) {
    auto* router = GetService<AnalyticsService>();
    if (!router) return;
    const std::optional<AdjustTrackingInfo>& info = router->GetAdjustTrackingInfo();
    // Until attribution has arrived none of the six keys is written, so an event carries either
    // all of them or none.
    if (!info) return;
    sink.Set("adjust_trackerToken", info->trackerToken);
    sink.Set("adjust_trackerName", info->trackerName);
    sink.Set("adjust_network", info->network);
    sink.Set("adjust_campaign", info->campaign);
    sink.Set("adjust_adgroup", info->adgroup);
    sink.Set("adjust_creative", info->creative);
}

template <class Sink>
void SessionCounterInto(Sink& sink) {
    auto* tracker = GetService<PlaySessionTrackingService>();
    // A counter already in the event is kept, unlike in AddSessionProperties, which overwrites it.
    if (tracker && !sink.Contains("session_counter")) sink.Set("session_counter", tracker->GetCurrentSessionNumber());
}

// "current_" and the currency's id in lower case, made in `key`.
template <class Sink>
void BankInto(Sink& sink, const std::vector<std::string>& currenciesToReport, std::string& key) {
    Player* player = Player::CurrentPlayer();
    if (!player) return;
    // A player without a bank reports 0 for each currency, while no player at all adds no keys.
    const Bank* bank = player->Get<Bank>();
    for (const std::string& id : currenciesToReport) {
        // The same string is refilled for each currency to spare an allocation; an id "Gold"
        // becomes "current_gold".
        key.assign("current_");
        for (const char c : id) key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        sink.Set(key, bank ? bank->GetBalance(id) : std::int64_t{0});
    }
}

template <class Sink>
void DynamicInto(const DynamicGameProperties& values, Sink& sink) {
    // Custom properties go in first, so in a plain map the fixed keys below win over custom ones
    // of the same name. The two furthest-level keys do so only when their value is not null.
    if (values._customProperties.is_object())
        for (auto it = values._customProperties.begin(); it != values._customProperties.end(); ++it)
            sink.Set(it.key(), it.value());
    sink.Set("app_language", values._user_language);
    sink.Set("sound_status", values._sound_on);
    sink.Set("music_status", values._music_on);
    if (!values._furthest_level.is_null()) sink.Set("furthest_level", values._furthest_level);
    if (!values._furthest_event_level.is_null()) sink.Set("furthest_event_level", values._furthest_event_level);
}

}  // namespace

DefaultStandardAnalyticsImpl::DefaultStandardAnalyticsImpl() {
    // A desktop has no advertising identifier; the answer comes at once.
    OnAdvertisingId("", false, "no advertising identifier on this platform");
}

void DefaultStandardAnalyticsImpl::OnAdvertisingId(const std::string& identifier, bool trackingEnabled,
                                                   const std::string& error) {
    engine::LogInfo("advertisingId {} {} {}", identifier, trackingEnabled ? "True" : "False", error);
    // An empty identifier means there is none, and AddAdvertisementIdAsUserProperty then adds
    // nothing.
    _deviceAdvertisingId = identifier;
}

// These bodies are empty, so the map comes back unchanged and callers get no keys from them.
void DefaultStandardAnalyticsImpl::AddFacebookProperties(Properties&) {}
void DefaultStandardAnalyticsImpl::AddPlatformSocialGameProperties(Properties&) {}
void DefaultStandardAnalyticsImpl::AddDynamicProperties(Properties&) {}

void DefaultStandardAnalyticsImpl::AddFacebookProperties(PropertyRefill&) {}
void DefaultStandardAnalyticsImpl::AddPlatformSocialGameProperties(PropertyRefill&) {}

void DefaultStandardAnalyticsImpl::AddAdjustProperties(Properties& map) {
    MapSink sink{map};
    AdjustInto(sink);
}
void DefaultStandardAnalyticsImpl::AddAdjustProperties(PropertyRefill& refill) { AdjustInto(refill); }

// The counter is refreshed only if the event already has one; the two times are set regardless.
// With 300 s in earlier sessions and 45.2 s in this one, session_time is 45 and in_app_time is
// 345.
void DefaultStandardAnalyticsImpl::AddSessionProperties(Properties& map) {
    auto* tracker = GetService<PlaySessionTrackingService>();
    if (!tracker) return;
    if (map.contains("session_counter")) map["session_counter"] = tracker->GetCurrentSessionNumber();
    map["session_time"] = tracker->GetCurrentSessionDuration();
    map["in_app_time"] = tracker->GetTotalSessionDuration();
}

void DefaultStandardAnalyticsImpl::AddSessionCounter(Properties& map) {
    MapSink sink{map};
    SessionCounterInto(sink);
}
void DefaultStandardAnalyticsImpl::AddSessionCounter(PropertyRefill& refill) { SessionCounterInto(refill); }

// The value is 1 for each event, not a running number.
void DefaultStandardAnalyticsImpl::AddEventCounter(Properties& map) { map["event_counter"] = 1; }
void DefaultStandardAnalyticsImpl::AddEventCounter(PropertyRefill& refill) { refill.Set("event_counter", 1); }

// The identifier goes into one map only. The flag is set when it is added, not when an event is
// sent, and both overloads share it, so calling this for a map that is then dropped uses up the
// one chance.
void DefaultStandardAnalyticsImpl::AddAdvertisementIdAsUserProperty(Properties& map) {
    if (_hasSentAdvertisementID || _deviceAdvertisingId.empty()) return;
    map["aaid"] = _deviceAdvertisingId;
    _hasSentAdvertisementID = true;
}
void DefaultStandardAnalyticsImpl::AddAdvertisementIdAsUserProperty(PropertyRefill& refill) {
    if (_hasSentAdvertisementID || _deviceAdvertisingId.empty()) return;
    refill.Set("aaid", _deviceAdvertisingId);
    _hasSentAdvertisementID = true;
}

// No time zone is applied here, so the argument must already be local seconds.
std::string DefaultStandardAnalyticsImpl::FormatLocalTime(std::int64_t localSeconds) {
    // Rounds down for times before 1970 as well: -1 gives day -1 and second 86399, which is
    // 23:59:59 on 31 December 1969.
    const std::int64_t days = localSeconds >= 0 ? localSeconds / 86400 : (localSeconds - 86399) / 86400;
    const std::int64_t secondOfDay = localSeconds - days * 86400;
    int year = 0;
    unsigned month = 0, day = 0;
    CivilFromDays(days, year, month, day);
    // The typographic quotes are part of the text: second 0 gives 1970’-‘01’-‘01’ ’00’:’00’:’00.
    // Second 3725 of a day splits into hour 1, minute 62 % 60 = 2 and second 5.
    return fmt::format("{:04}\u2019-\u2018{:02}\u2019-\u2018{:02}\u2019 \u2019{:02}\u2019:\u2019{:02}\u2019:\u2019{:02}", year,
                       month, day, secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60);
}

void DefaultStandardAnalyticsImpl::AddLocalTime(Properties& map) {
    map["client_local_time"] = FormatLocalTime(AnalyticsClock::LocalNow());
}

// Both overloads build keys in the member _key, so two calls on one object must not overlap.
void DefaultStandardAnalyticsImpl::AddBankProperties(Properties& map, const std::vector<std::string>& currenciesToReport) {
    MapSink sink{map};
    BankInto(sink, currenciesToReport, _key);
}
void DefaultStandardAnalyticsImpl::AddBankProperties(PropertyRefill& refill,
                                                     const std::vector<std::string>& currenciesToReport) {
    BankInto(refill, currenciesToReport, _key);
}

void DefaultStandardAnalyticsImpl::AddDynamicGameProperties(const DynamicGameProperties& values, Properties& map) {
    MapSink sink{map};
    DynamicInto(values, sink);
}
void DefaultStandardAnalyticsImpl::AddDynamicGameProperties(const DynamicGameProperties& values, PropertyRefill& refill) {
    DynamicInto(values, refill);
}

// An empty list gives {} and not null; if a name occurs twice, the later count stays.
DefaultStandardAnalyticsImpl::Properties DefaultStandardAnalyticsImpl::ConvertAdsInfoToJson(const NamedCounts& list) {
    Properties map = Properties::object();
    for (const auto& [name, count] : list) map[name] = count;
    return map;
}

void DefaultStandardAnalyticsImpl::SetSessionAccountProperties(const SessionAccountInfo& info, Properties& map) {
    map["start_time"] = info._start_time;
    map["end_time"] = info._end_time;
    map["duration"] = info._duration;
    map["session_counter"] = info._session_counter;
    using Type = SessionAccountInfo::NotificationType;
    // Any type other than these two is sent as an empty text, so the key is present in each event.
    map["notif_type"] = info._notificationType == Type::Local ? "local" : info._notificationType == Type::Push ? "push" : "";
    map["notif_context"] = info._notificationContext;
    map["ads_started"] = ConvertAdsInfoToJson(info._ads_started);
    map["ads_seen"] = ConvertAdsInfoToJson(info._ads_seen);
    map["ads_clicked"] = ConvertAdsInfoToJson(info._ads_clicked);
    map["ads_requested"] = ConvertAdsInfoToJson(info._ads_requested);
    map["ads_seen_why"] = ConvertAdsInfoToJson(info._ads_seen_why);
    map["ads_unfilled"] = info._unfilledAds;
    map["xpromo_shown"] = info._xpromo_shown;
    // The lists themselves, as pairs.
    map["xpromo_map"] = info._xpromo_map;
    map["xpromo_popup"] = info._xpromo_popup;
    map["xpromo_followed"] = info._xpromo_followed;
}

void DefaultStandardAnalyticsImpl::SetCurrencySpentProperties(const CurrencySpentInfo& info, Properties& map) {
    map["purchase"] = info._purchase;
    map["context"] = info._context;
    map["quantity_purchased"] = info._quantity_purchased;
}

void DefaultStandardAnalyticsImpl::SetSocialEventProperties(const SocialEventInfo& info, Properties& map) {
    using Type = SocialEventInfo::EventType;
    switch (info._eventType) {
        case Type::RequestGift: map["event_type"] = "Gift Request"; break;
        case Type::SendGift: map["event_type"] = "Gift Sent"; break;
        case Type::RedeemGift: map["event_type"] = "Gift Redeemed"; break;
        case Type::FriendInviteSent: map["event_type"] = "Friend invite sent"; break;
        case Type::FriendInviteAccepted: map["event_type"] = "Friend invite accepted"; break;
        // Only this type takes its name from the caller; the others use the fixed texts above.
        case Type::Custom: map["event_type"] = info._custom_event_type; break;
    }
    map["target_fb_id"] = info._targets;
    map["sender_fb_id"] = info._sender;
    // A reward id "coins" becomes the key "coins_added"; a repeated id keeps the last amount and
    // does not sum them.
    for (const auto& [id, amount] : info._rewards_added) map[id + "_added"] = amount;
    if (!info._gift_type.empty()) map["gift_sent"] = info._gift_type;
    map["context"] = info._context;
}

void DefaultStandardAnalyticsImpl::SetTosEventProperties(const TosEventInfo& info, Properties& map) {
    // The count goes out only with an acceptance; the other types carry just the context.
    if (info._eventType == TosEventInfo::EventType::Accepted) map["terms_of_service_opened"] = info._numTimesTosOpened;
    map["context"] = info._context;
}

bool DefaultStandardAnalyticsImpl::GetHasTrackedFirstLaunch() {
    auto* localData = GetService<LocalDataService>();
    if (!localData) return false;
    const auto& data = localData->GetData();
    const auto it = data.find(kTrackedFirstLaunchKey);
    if (it == data.end()) return false;
    // Read from its text, as it was once stored.
    if (it->is_boolean()) return it->get<bool>();
    // A stored text "True" counts as true, whatever its case. A number is compared by its JSON
    // text, so 1 gives false.
    const std::string text = it->is_string() ? it->get<std::string>() : it->dump();
    return Lower(text) == "true";
}

// Both values are set before the one save, so they reach the file together, and saving at once
// keeps a crash soon after from making the next start look like the first. The time is local, not
// UTC.
void DefaultStandardAnalyticsImpl::SetHasTrackedFirstLaunch() {
    auto* localData = GetService<LocalDataService>();
    if (!localData) return;
    localData->SetData(kTrackedFirstLaunchKey, true);
    localData->SetData(kFirstLaunchTimeKey, static_cast<std::int32_t>(AnalyticsClock::LocalNow()));
    localData->SaveData();
}

// Returns -1 both without the data service and without a stored time.
std::int32_t DefaultStandardAnalyticsImpl::GetFirstLaunchTime() {
    auto* localData = GetService<LocalDataService>();
    if (!localData) return -1;
    return localData->GetInt(kFirstLaunchTimeKey).value_or(-1);
}

// Replacing in place keeps each standard name unique, so the first match in the lookup is the only
// one.
void DefaultStandardAnalyticsImpl::SetCustomEventName(const std::string& standardName, const std::string& customName) {
    for (auto& [standard, custom] : _mapStandardEventNamesToCustomNames) {
        if (standard == standardName) {
            custom = customName;
            return;
        }
    }
    _mapStandardEventNamesToCustomNames.emplace_back(standardName, customName);
}

// Maps one step and does not follow chains: with A to B and B to C, A gives B. A name without an
// entry is returned as it is.
std::string DefaultStandardAnalyticsImpl::GetCustomEventName(const std::string& eventName) const {
    for (const auto& [standard, custom] : _mapStandardEventNamesToCustomNames)
        if (standard == eventName) return custom;
    return eventName;
}

}  // namespace Vantorel
