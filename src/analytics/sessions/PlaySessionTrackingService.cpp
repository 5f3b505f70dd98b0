/*
 * Keeps one running session in member fields, fills them from the local data record at
 * construction and writes them back each time the data service announces a save. Each save also
 * stamps the session's end time, and the gap from that stamp to the present decides, at
 * construction and on return to the foreground, whether the session is over. Ending one copies the
 * fields into a snapshot, resets them and raises a flag; the next frame update hands the snapshot
 * to the listeners and drops the flag. The record must be loaded before the gap is checked, and
 * the snapshot taken before the counters are cleared.
 */
#include "analytics/sessions/PlaySessionTrackingService.h"

#include "analytics/AnalyticsClock.h"
#include "data/local/LocalDataService.h"
#include "engine/console/DebugConsole.h"
#include "engine/core/Log.h"
#include "foundation/services/ServiceManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Vantorel {
namespace {

using Json = nlohmann::ordered_json;
using WillSaveDelegate = Patterns::Observer::Callback<>::Delegate;

// A function-local static is built on first use, so the hook can be set before any tracker exists
// and whatever the start-up order of other statics.
PlaySessionTrackingService::ScheduleHook& Hook() {
    static PlaySessionTrackingService::ScheduleHook hook;
    return hook;
}

// Whole seconds in UTC; the suspend length and the 86400-second day arithmetic below both rely on
// that unit.
std::int32_t Now() { return static_cast<std::int32_t>(AnalyticsClock::UtcNow()); }

// Halves to even, as the stored record's numbers are read.
std::int32_t RoundToInt(double value) { return static_cast<std::int32_t>(std::nearbyint(value)); }

// Searches in order and appends only on a miss, which keeps names unique and in order of first
// appearance. Adding 1 to a name that holds 2 leaves 3 in the same place.
void Add(CountMap& map, const std::string& name, std::int32_t amount) {
    for (auto& [key, count] : map) {
        if (key == name) {
            count += amount;
            return;
        }
    }
    map.emplace_back(name, amount);
}

// An existing count stays as it is, so registering a provider again after its counts were loaded
// does not reset them.
void PutZeroIfMissing(CountMap& map, const std::string& name) {
    if (std::none_of(map.begin(), map.end(), [&](const auto& entry) { return entry.first == name; }))
        map.emplace_back(name, 0);
}

// Starting from an explicit object makes an empty map come out as {} and not as null.
Json ToJson(const CountMap& map) {
    Json object = Json::object();
    for (const auto& [key, count] : map) object[key] = count;
    return object;
}

// A whole number from a stored value: a number, or a text holding one.
std::int32_t ReadInt(const Json& value) {
    // A stored 12.5 becomes 12 and 13.5 becomes 14.
    if (value.is_number()) return RoundToInt(value.get<double>());
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        // The parser leaves the 0 in place when the text has no leading number or the number does
        // not fit. It stops at the first character that is not a digit, so "12abc" gives 12, while
        // " 12" gives 0 because leading spaces are not skipped.
        std::int32_t parsed = 0;
        std::from_chars(text.data(), text.data() + text.size(), parsed);
        return parsed;
    }
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    return 0;
}

// A missing key and a stored 0 look the same to the caller; where that matters, test with contains
// first.
std::int32_t ReadInt(const Json& record, const char* key) {
    const auto it = record.find(key);
    return it != record.end() ? ReadInt(*it) : 0;
}

// A value of another type is returned as its JSON text, so a stored 7 reads as "7"; null and a
// missing key both give an empty text.
std::string ReadText(const Json& record, const char* key) {
    const auto it = record.find(key);
    if (it == record.end() || it->is_null()) return {};
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// Keys of a JSON object are unique, so entries can be appended without the search that Add makes.
// Anything but an object yields an empty map.
CountMap ReadCounts(const Json& record, const char* key) {
    CountMap map;
    const auto it = record.find(key);
    if (it == record.end() || !it->is_object()) return map;
    for (auto entry = it->begin(); entry != it->end(); ++entry) map.emplace_back(entry.key(), ReadInt(entry.value()));
    return map;
}

std::string Lines(const CountMap& map) {
    std::string text;
    for (const auto& [key, count] : map) text += fmt::format("{}:{}\n", key, count);
    return text;
}

}  // namespace

// Loading comes first because the check compares the loaded end time. Subscribing to saves comes
// after both, so no save can replace the stored record with fields that are not filled yet. If the
// stored session has ended, the schedule hook runs inside this constructor, so it has to be set
// earlier to see those moments.
PlaySessionTrackingService::PlaySessionTrackingService() {
    LoadStoredRecord();
    CheckIfShouldReportSession();
    if (_localData) _localData->OnWillSaveData().Add(WillSaveDelegate::Bind<&PlaySessionTrackingService::OnWillSaveData>(this));
    engine::DebugConsole::RegisterCommand("sessionstats", "Logs out the stats about this session",
                                          [](auto) { PrintSessionStats(); });
}

// The save delegate holds a pointer to this object, so it must go before the object does; it is
// bound to the same method and object as the one that was added.
PlaySessionTrackingService::~PlaySessionTrackingService() {
    engine::DebugConsole::UnregisterCommand("sessionstats");
    // The local data service is registered before us, so it is still there when we go.
    if (_localData && GetService<LocalDataService>() == _localData)
        _localData->OnWillSaveData().Remove(WillSaveDelegate::Bind<&PlaySessionTrackingService::OnWillSaveData>(this));
}

void PlaySessionTrackingService::SetScheduleHook(ScheduleHook hook) { Hook() = std::move(hook); }

void PlaySessionTrackingService::Schedule(eScheduleMoment moment) {
    // Calling an empty std::function throws, hence the test.
    if (Hook()) Hook()(moment);
}

void PlaySessionTrackingService::LoadStoredRecord() {
    _localData = GetService<LocalDataService>();
    // Creates the data service if it is not registered yet. Without a registry the pointer stays
    // null, and the session is then counted in memory only.
    if (!_localData) {
        if (ServiceManager* registry = ServiceManager::GetInstance(true))
            _localData = registry->AddService(std::make_unique<LocalDataService>(true));
    }
    if (_localData) {
        _localData->LoadData();
        const Json& data = _localData->GetData();
        const auto found = data.find(kSessionInfoKey);
        if (found != data.end() && found->is_object()) {
            const Json& record = *found;
            _currentSession = ReadInt(record, "count");
            _currentSessionStartTime = ReadInt(record, "start");
            _currentSessionEndTime = ReadInt(record, "end");
            // Saved with its fraction but read back as whole seconds: 61.5 returns as 62, and 60.5
            // as 60.
            _currentSessionDuration = static_cast<float>(ReadInt(record, "duration"));
            _currentSessionStartNotificationKind = ReadText(record, "startNotificationKind");
            _currentSessionStartNotificationContext = ReadText(record, "startNotificationContext");
            _totalPreviousSessionDuration = ReadInt(record, "prevTime");
            if (record.contains("crossPromos")) _currentCrossPromoImpressions = ReadInt(record, "crossPromos");
            _ads_requested = ReadCounts(record, "ads_requested");
            _ads_started = ReadCounts(record, "ads_started");
            _ads_seen = ReadCounts(record, "ads_seen");
            _ads_clicked = ReadCounts(record, "ads_clicked");
            _ads_seen_why = ReadCounts(record, "ads_seen_why");
            _ads_unfilled = ReadInt(record, "ads_unfilled");
            // The day count and its time are taken as a pair. If the count is absent both stay 0,
            // and the time is set to the present below.
            if (record.contains("active_day")) {
                _active_day = ReadInt(record, "active_day");
                _active_day_time = ReadInt(record, "active_day_time");
            }
            if (record.contains("levels_played")) _levels_played = ReadInt(record, "levels_played");
        }
    }
    if (_currentSessionStartTime == 0) _currentSessionStartTime = Now();
    // With 0 left here, the first Update would see a change from day 0 to today and count an
    // active day at once.
    if (_active_day_time == 0) _active_day_time = Now();
}

// An end time of 0 means no save since the session began, so there is no gap to measure. With a
// last save at second 1000, a return at 1900 continues the session and one at 1901 starts a new
// one.
void PlaySessionTrackingService::CheckIfShouldReportSession() {
    if (_currentSessionEndTime != 0 && Now() - _currentSessionEndTime > kMinSignificantSuspendLength)
        RecordSessionAndStartNew();
}

void PlaySessionTrackingService::RecordSessionAndStartNew() {
    Schedule(eScheduleMoment::eOnSessionEnd);
    PlaySession& session = _lastSession.session;
    session = PlaySession{};
    session._startTime = _currentSessionStartTime;
    session._endTime = _currentSessionEndTime;
    session._duration = GetCurrentSessionDuration();
    session._startNotificationKind = _currentSessionStartNotificationKind;
    session._startNotificationContext = _currentSessionStartNotificationContext;
    session._number = _currentSession;
    session._ads_requested = _ads_requested;
    session._ads_started = _ads_started;
    session._ads_seen = _ads_seen;
    session._ads_clicked = _ads_clicked;
    session._ads_seen_why = _ads_seen_why;
    session._ads_unfilled = _ads_unfilled;
    session._active_day = _active_day;
    session._levels_played = _levels_played;
    session._xpromo_shown = _currentCrossPromoImpressions;
    _lastSession.shouldReport = true;

    ++_currentSession;
    _currentSessionStartTime = Now();
    // Zero keeps the check from ending the new session until a save has stamped it.
    _currentSessionEndTime = 0;
    _currentSessionDuration = 0;
    // Uses the snapshot's rounded duration, since the running one was zeroed just above. The
    // active day is not reset: it counts across sessions.
    _totalPreviousSessionDuration += session._duration;
    _currentSessionStartNotificationKind.clear();
    _currentSessionStartNotificationContext.clear();
    _ads_requested.clear();
    _ads_started.clear();
    _ads_seen.clear();
    _ads_clicked.clear();
    _ads_seen_why.clear();
    _currentCrossPromoImpressions = 0;
    _ads_unfilled = 0;
    _levels_played = 0;
    Schedule(eScheduleMoment::eOnSessionStart);
}

std::int32_t PlaySessionTrackingService::GetCurrentSessionDuration() const { return RoundToInt(_currentSessionDuration); }

std::int32_t PlaySessionTrackingService::GetTotalSessionDuration() const {
    return _totalPreviousSessionDuration + GetCurrentSessionDuration();
}

// Listeners are plain function pointers, so equality finds a duplicate; adding one twice would
// call it twice per session.
void PlaySessionTrackingService::AddSessionEndedCallback(SessionEndedListener listener) {
    if (std::find(_sessionEndedCallbacks.begin(), _sessionEndedCallbacks.end(), listener) != _sessionEndedCallbacks.end()) {
        engine::LogWarning("Callback already added! Duplicates aren't allowed");
        return;
    }
    _sessionEndedCallbacks.push_back(listener);
}

void PlaySessionTrackingService::RemoveSessionEndedCallback(SessionEndedListener listener) {
    std::erase(_sessionEndedCallbacks, listener);
}

// Gives a provider without activity a 0 in the record and the report. The last map holds provider
// names this way beside the reasons that AdSeenWhy counts.
void PlaySessionTrackingService::RegisterProvider(const std::string& provider) {
    for (CountMap* map : {&_ads_requested, &_ads_started, &_ads_seen, &_ads_clicked, &_ads_seen_why})
        PutZeroIfMissing(*map, provider);
}
void PlaySessionTrackingService::AdRequested(const std::string& provider) { Add(_ads_requested, provider, 1); }
void PlaySessionTrackingService::AdStarted(const std::string& provider) { Add(_ads_started, provider, 1); }
void PlaySessionTrackingService::AdSeen(const std::string& provider) { Add(_ads_seen, provider, 1); }
void PlaySessionTrackingService::AdSeenWhy(const std::string& reason) { Add(_ads_seen_why, reason, 1); }
void PlaySessionTrackingService::AdClicked(const std::string& provider) { Add(_ads_clicked, provider, 1); }
void PlaySessionTrackingService::AdUnfilled() { ++_ads_unfilled; }

// Exactly 10 seconds still counts, and a later notification inside the window replaces the earlier
// one. A session change must come first: it zeroes the duration tested here and clears both texts.
void PlaySessionTrackingService::OnNotificationReceived(bool whileRunning, const std::string& context) {
    if (whileRunning || _currentSessionDuration > kNotificationStartWindowSeconds) return;
    _currentSessionStartNotificationKind = "local";
    _currentSessionStartNotificationContext = context;
}

void PlaySessionTrackingService::Update(float deltaTime) {
    _currentSessionDuration += deltaTime;
    const std::int32_t now = Now();
    // Compares UTC day numbers: from 86399 to 86400 goes from day 0 to day 1 and counts one. An
    // absence of several days also adds just one.
    if (_active_day_time / 86400 < now / 86400) {
        ++_active_day;
        _active_day_time = now;
    }
    if (_lastSession.shouldReport) {
        // A listener may add or remove listeners: walk a copy.
        const std::vector<SessionEndedListener> listeners = _sessionEndedCallbacks;
        // Listeners share one snapshot by reference, so a change made by one is seen by the next.
        // The flag drops even with no listeners, and one added after that does not get this
        // session.
        for (SessionEndedListener listener : listeners) listener(_lastSession.session);
        _lastSession.shouldReport = false;
    }
}

void PlaySessionTrackingService::OnApplicationDidEnterForeground() {
    Schedule(eScheduleMoment::eOnAppResume);
    CheckIfShouldReportSession();
}

// The end time is not stamped here but in OnWillSaveData, when the data file is saved.
void PlaySessionTrackingService::OnApplicationDidEnterBackground() { Schedule(eScheduleMoment::eOnAppSuspend); }

// The session goes on after a save, so each save moves its end time forward. The keys written here
// must match those in LoadStoredRecord.
void PlaySessionTrackingService::OnWillSaveData(Patterns::Observer::CallbackData* /*data*/) {
    if (!_localData) return;
    _currentSessionEndTime = Now();
    Json record = Json::object();
    record["count"] = _currentSession;
    record["start"] = _currentSessionStartTime;
    record["end"] = _currentSessionEndTime;
    record["duration"] = static_cast<double>(_currentSessionDuration);
    record["startNotificationKind"] = _currentSessionStartNotificationKind;
    record["startNotificationContext"] = _currentSessionStartNotificationContext;
    record["prevTime"] = _totalPreviousSessionDuration;
    record["crossPromos"] = _currentCrossPromoImpressions;
    record["ads_requested"] = ToJson(_ads_requested);
    record["ads_started"] = ToJson(_ads_started);
    record["ads_seen"] = ToJson(_ads_seen);
    record["ads_clicked"] = ToJson(_ads_clicked);
    record["ads_seen_why"] = ToJson(_ads_seen_why);
    record["ads_unfilled"] = _ads_unfilled;
    record["active_day"] = _active_day;
    record["active_day_time"] = _active_day_time;
    record["levels_played"] = _levels_played;
    _localData->SetData(kSessionInfoKey, std::move(record));
}

// Shows the unrounded duration; the end time reads 0 until the session's first save.
std::string PlaySessionTrackingService::SessionStats() const {
    std::string text;
    text += fmt::format("Session: {}\n", _currentSession);
    text += fmt::format("Start Time: {}\n", _currentSessionStartTime);
    text += fmt::format("End Time: {}\n", _currentSessionEndTime);
    text += fmt::format("Duration: {}\n", _currentSessionDuration);
    text += fmt::format("Notification Kind: {}\n", _currentSessionStartNotificationKind);
    text += fmt::format("Notification Context: {}\n", _currentSessionStartNotificationContext);
    text += fmt::format("Previous session Duration: {}\n", _totalPreviousSessionDuration);
    text += fmt::format("Cross Promo Impressions: {}\n", _currentCrossPromoImpressions);
    text += fmt::format("Ads Requested:{}\n", Lines(_ads_requested));
    text += fmt::format("Ads Started:{}\n", Lines(_ads_started));
    text += fmt::format("Ads Seen:{}\n", Lines(_ads_seen));
    text += fmt::format("Ads Clicked:{}\n", Lines(_ads_clicked));
    text += fmt::format("Ads Seen Why:{}\n", Lines(_ads_seen_why));
    text += fmt::format("Ads Unfilled: {}\n", _ads_unfilled);
    return text;
}

void PlaySessionTrackingService::PrintSessionStats() {
    if (auto* tracker = GetService<PlaySessionTrackingService>())
        engine::LogInfo(tracker->SessionStats());
    else
        engine::LogInfo("[PlaySessionTrackingService | PrintSessionStats] No session tracking registered");
}

}  // namespace Vantorel
