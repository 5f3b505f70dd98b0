/*
 * Checks level and session counts against configured thresholds and queues the rate popup once all
 * are met. OnFirstTick loads the two counters kept in the current player's JSON store; the level
 * figures fed by TrackLevelComplete live in memory only. ShowRateUs repeats the check, creates the
 * popup, subscribes to its answer and saves the new counters. OnFrame destroys the popup once it
 * is inactive.
 */
#include "engagement/rate/RateGameHelper.h"

#include "analytics/sessions/PlaySessionTrackingService.h"

#include "data/JsonDatastore.h"
#include "data/PlayerImpl.h"
#include "engagement/platform/PlatformService.h"
#include "engagement/rate/RateGamePopup.h"
#include "engine/console/DebugConsole.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "foundation/services/ServiceManager.h"
#include "ui/popups/PopupController.h"
#include "util/BuildSettings.h"
#include "util/NumberFormat.h"
#include "util/SaturatingMath.h"

#include <algorithm>
#include <limits>

namespace {

Vantorel::JsonDatastore* Bag() { return PlayerImpl::CurrentPlayer()->Get<Vantorel::JsonDatastore>(); }

// A stored counter, 0 when absent; a damaged one (not a whole number, or outside
// [0, int32 max]) is brought into range with one line naming it.
std::int32_t StoredInt(const char* key) {
    const auto& json = Bag()->GetData();
    if (!json.is_object()) return 0;
    const auto it = json.find(key);
    if (it == json.end()) return 0;
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    bool inRange = true;
    if (it->is_number_unsigned()) {
        const auto stored = it->get<std::uint64_t>();
        // Compared while still unsigned, because a huge value could turn negative in the cast. A
        // stored 3000000000 becomes 2147483647.
        value = stored > static_cast<std::uint64_t>(kMax) ? kMax : static_cast<std::int64_t>(stored);
        // A stored 2147483647 also ends up equal to kMax; the second test keeps it from being
        // reported as damaged.
        inRange = value < kMax || stored == static_cast<std::uint64_t>(kMax);
    } else if (it->is_number_integer()) {
        // Unsigned values were handled above, so this is for signed ones: -5 becomes 0 with a
        // warning, 7 stays 7 without.
        value = std::clamp<std::int64_t>(it->get<std::int64_t>(), 0, kMax);
        inRange = value == it->get<std::int64_t>();
    } else {
        inRange = false;
    }
    if (!inRange)
        engine::LogWarning("[RateGameHelper | Start] Stored \"{}\" is {}, not a count in [0, {}]; using {}", key,
                           it->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).substr(0, 40), kMax,
                           value);
    return static_cast<std::int32_t>(value);
}
bool HasStored(const char* key) {
    const auto& json = Bag()->GetData();
    return json.is_object() && json.contains(key);
}
void Store(const char* key, std::int32_t value) {
    auto& json = Bag()->GetData();
    // Indexing an array, string or number by key throws, so such data is first replaced with an
    // empty object and its content is lost.
    if (!json.is_object()) json = nlohmann::json::object();
    json[key] = value;
}

// The requirement after n earlier prompts, the last entry repeating: {1, 10, 20} gives 10 for n =
// 1 and 20 for n = 5. An empty list requires nothing. n must not be negative; StoredInt sees to
// that.
std::int32_t Threshold(const std::vector<std::int32_t>& values, std::int32_t n) {
    if (values.empty()) return 0;
    const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(n), values.size() - 1);
    return values[i];
}

std::string N0(std::int32_t v) { return util::FormatN0(v); }

// "asset:templates/X" and "templates/X" name the same file.
std::string_view TemplatePath(std::string_view path) {
    constexpr std::string_view kAssetPrefix = "asset:";
    // The result is a view into the argument and must not outlive it.
    return path.starts_with(kAssetPrefix) ? path.substr(kAssetPrefix.size()) : path;
}

}  // namespace

void RateGameHelper::Register(engine::ComponentRegistry& registry) {
    registry.Register<RateGameHelper>("RateGameHelper")
        .Field("_popupTemplate", &RateGameHelper::_popupTemplate)
        .Field("_popupParent", &RateGameHelper::_popupParent)
        .Field("_iOSReviewUrl", &RateGameHelper::_iOSReviewUrl)
        .Field("_androidReviewUrl", &RateGameHelper::_androidReviewUrl)
        .Field("_minLevelReached", &RateGameHelper::_minLevelReached)
        .Field("_minSessions", &RateGameHelper::_minSessions)
        .Field("_minLevelsThisSession", &RateGameHelper::_minLevelsThisSession)
        .Field("_minSessionsBetweenPopups", &RateGameHelper::_minSessionsBetweenPopups)
        .Method("GetRateUsInfo", &RateGameHelper::GetRateUsInfo);
}

void RateGameHelper::OnFirstTick() {
    // The very first run stores 0, and each later first tick adds one. HasStored is needed because
    // StoredInt returns 0 for a missing key too.
    _sessionsSinceLastSeenPopup =
        HasStored("sessionsSinceRate") ? util::SaturatingAdd(StoredInt("sessionsSinceRate"), std::int32_t{1}) : 0;
    Store("sessionsSinceRate", _sessionsSinceLastSeenPopup);
    _numTimesShownRateUs = StoredInt("numRates");
    const auto* tracker = Vantorel::GetService<Vantorel::PlaySessionTrackingService>();
    _currentSession = tracker ? tracker->GetCurrentSessionNumber() : 0;
    engine::DebugConsole::RegisterCommand("rateusinfo", "Gets current rate us info",
                                          [this](std::span<const std::string>) { GetRateUsInfo(); });
}

// The level is overwritten, not kept as a maximum: finishing level 3 after level 12 leaves 3 to be
// compared.
void RateGameHelper::TrackLevelComplete(std::int32_t levelNum) {
    _currentLevel = levelNum;
    ++_levelsThisSession;
}

bool RateGameHelper::CanShowRateUs() const {
    const std::int32_t n = _numTimesShownRateUs;
    // The length of _minLevelReached also caps the number of prompts: the default {1} allows one.
    // The cool-down list may be shorter, since Threshold repeats its last entry.
    if (static_cast<std::size_t>(n) >= _minLevelReached.size()) return false;
    // Without this service a confirmed prompt could not open the review page.
    if (!Vantorel::GetService<Vantorel::PlatformService>()) return false;
    return _sessionsSinceLastSeenPopup >= Threshold(_minSessionsBetweenPopups, n) &&
           _currentLevel >= Threshold(_minLevelReached, n) && _currentSession >= _minSessions &&
           _levelsThisSession >= _minLevelsThisSession;
}

void RateGameHelper::ShowRateUs() {
    if (!CanShowRateUs()) return;
    if (_popupTemplate.empty()) {
        engine::LogWarning("[RateGameHelper | ShowRateUs] No popup template set; the prompt is not shown");
        return;
    }
    // The library logs a missing or damaged template, naming it; the prompt is then not counted.
    engine::Object* object = GetEngine().Templates().Instantiate(TemplatePath(_popupTemplate), _popupParent.Get());
    if (!object) return;
    RateGamePopup* popup = object->GetComponent<RateGamePopup>();
    if (!popup) {
        engine::LogWarning("[RateGameHelper | ShowRateUs] {} has no RateGamePopup; the prompt is not shown",
                           _popupTemplate);
        // The instance has already been created, so it has to be removed or it would stay under
        // the parent.
        GetEngine().Destroy(*object);
        return;
    }
    // Made inactive before queueing, so it is not on screen while it waits its turn.
    object->SetActive(false);
    _shownPopup = popup;
    Vantorel::PopupController::QueuePopup(*popup);
    _popupButtonPressed = popup->OnButtonPressed().Subscribe<&RateGameHelper::OnRateGamePopupButtonPressed>(this);

    // Counted when queued, not when answered, so a cancelled prompt also uses up an entry of the
    // threshold lists.
    ++_numTimesShownRateUs;
    Store("numRates", _numTimesShownRateUs);
    Store("sessionsSinceRate", 0);
    _sessionsSinceLastSeenPopup = 0;
    // Store changes the data without saving it, so the save comes after both counters are written.
    PlayerImpl::CurrentPlayer()->Save();
}

void RateGameHelper::OnRateGamePopupButtonPressed(BoolCallbackData* data) {
    if (!data || !data->Value()) return;
    Vantorel::PlatformService* platform = Vantorel::GetService<Vantorel::PlatformService>();
    if (!platform) return;
    const std::string url = _androidReviewUrl.empty() ? util::BuildSetting("rate.androidReviewUrl") : _androidReviewUrl;
    platform->ShowRateMeDialogue(url);
}

void RateGameHelper::OnFrame() {
    RateGamePopup* popup = _shownPopup.Get();
    if (!popup || popup->GetState() != Vantorel::Popup::RunState::InActive) return;
    // Dismissed, or never shown because another popup was on screen: either way it is done.
    _popupButtonPressed.Reset();
    // The subscription to the popup's callback is dropped before the popup goes, and clearing the
    // handle afterwards ends this work for later frames.
    GetEngine().Destroy(popup->GetObject());
    _shownPopup.Reset();
}

void RateGameHelper::OnDestroy() {
    // The console outlives the game scene; its command must not reach a destroyed helper.
    engine::DebugConsole::UnregisterCommand("rateusinfo");
    _popupButtonPressed.Reset();
}

// Prints current values against the thresholds for the next prompt. The cap on prompts is not
// printed, so every line can look fulfilled while CanShowRateUs still returns false.
void RateGameHelper::GetRateUsInfo() {
    const std::int32_t n = _numTimesShownRateUs;
    engine::LogInfo(
        "Rate Us - \tMin Level requirement: {}/{} \n\t\t\t\t\tSession Requirement: {}/{} \n\t\t\t\t\t"
        "Current Session Levels Requirement: {}/{} \n\t\t\t\t\tCooldown Requirement: {}/{} \n\n",
        N0(_currentLevel), N0(Threshold(_minLevelReached, n)), N0(_currentSession), N0(_minSessions),
        N0(_levelsThisSession), N0(_minLevelsThisSession), N0(_sessionsSinceLastSeenPopup),
        N0(Threshold(_minSessionsBetweenPopups, n)));
}

RateGamePopup* RateGameHelper::ShownPopup() const { return _shownPopup.Get(); }
