/*
 * Talks to the notification bridge through named calls and reads each result by its expected type,
 * falling back to a default when the type differs. Scheduling only fills a list in memory; the
 * background hook posts that list and the foreground hook cancels the posts but keeps the list, so
 * the same reminders go out at the next suspension until the schedule is cleared or replaced.
 * Update separately polls for a tapped notification and must reset the bridge after reporting it.
 */
#include "engagement/notifications/LocalNotificationService.h"

#include "device/AndroidUtils.h"

#include "engine/core/BoundedJson.h"
#include "engine/core/Log.h"
#include "foundation/services/ServiceManager.h"
#include "platform/notifications/LocalNotificationBridge.h"

#include <cmath>
#include <limits>
#include <optional>

namespace Vantorel {
namespace {

const std::vector<platform::BridgeArg> kNoArgs;

// Returned by reference so that SetApiLevelSource can assign to it; while it is empty,
// CurrentApiLevel asks the device.
LocalNotificationService::ApiLevelSource& ApiLevel() {
    static LocalNotificationService::ApiLevelSource source;
    return source;
}

std::int32_t CurrentApiLevel() {
    return ApiLevel() ? ApiLevel()() : AndroidUtils::GetSDKLevel();
}

void ReplaceAll(std::string& text, const std::string& key, const std::string& value) {
    // An empty key matches at every position, so the loop would never end. Searching resumes
    // behind the inserted value, which keeps a value that contains its own key from being expanded
    // again: "{n}" replaced by "{n}!" in "Hi {n}" gives "Hi {n}!" and stops.
    if (key.empty()) return;
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
}

// Whole seconds, clamped to what the bridge's int carries.
std::int32_t WholeSeconds(NotificationData::Delay delay) {
    const double seconds = std::trunc(delay.count());
    // Written as a negation so that NaN, which fails every comparison, also ends here and never
    // reaches the cast. Fractions are already cut toward zero: a delay of 31.5 posts as 31.
    if (!(seconds > std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
    if (seconds >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(seconds);
}

std::map<std::string, nlohmann::json> ReadMetadata(const std::string& text) {
    std::map<std::string, nlohmann::json> members;
    std::string problem;
    const std::optional<nlohmann::json> json = engine::ParseBoundedJson(text, engine::kConfigJsonLimits, problem);
    if (!json || !json->is_object()) {
        engine::LogWarning("[LocalNotificationService | Update] The tapped notification's metadata is not a JSON "
                           "object; reported without it");
        return members;
    }
    for (auto it = json->begin(); it != json->end(); ++it) members.emplace(it.key(), it.value());
    return members;
}

}  // namespace

LocalNotificationService::LocalNotificationService(std::vector<std::string> identifiers, std::string androidTitle,
                                                   std::string channelName, std::string channelDescription)
    : LocalNotificationService(std::move(identifiers), std::move(androidTitle), std::move(channelName),
                               std::move(channelDescription), platform::CreateLocalNotificationBridge()) {}

LocalNotificationService::LocalNotificationService(std::vector<std::string> identifiers, std::string androidTitle,
                                                   std::string channelName, std::string channelDescription,
                                                   std::unique_ptr<platform::BridgeObject> bridge)
    : _identifiers(std::move(identifiers)), _androidTitle(std::move(androidTitle)), _notificationService(std::move(bridge)) {
    // Without a bridge the object still keeps its schedule and placeholders. With one, the channel
    // is set up before anything can be posted, and reminders left from an earlier run are
    // cancelled.
    if (!_notificationService) return;
    _notificationService->Call("createNotificationChannel", {std::move(channelName), std::move(channelDescription)});
    _notificationService->Call("cancelAllLocalNotifications", kNoArgs);
}

void LocalNotificationService::ScheduleNote(const std::string& id, const std::string& title,
                                            const std::string& subtitle, const std::string& message,
                                            const std::string& fallbackmessage, const std::string& metadata,
                                            std::int32_t delay) {
    // The id moves to the last place, as the category. Six of the constructor's arguments are
    // strings, so a wrong order would still compile.
    if (auto* service = GetService<LocalNotificationService>())
        service->ScheduleNotification(NotificationData(delay, metadata, title, subtitle, message, fallbackmessage, id));
}

NotificationData& LocalNotificationService::ScheduleNotification(const NotificationData& note) {
    // The count never exceeds the vector's size. After three reminders, a clear and two new ones,
    // the vector still holds three but only the first two are scheduled. The returned reference is
    // good only until a later call grows the vector.
    if (_scheduledCount == _notesToSchedule.size())
        _notesToSchedule.push_back(note);
    else
        _notesToSchedule[_scheduledCount] = note;
    return _notesToSchedule[_scheduledCount++];
}

// Follows the same slot rule as the copying overload, but gives the note's strings up to the slot.
NotificationData& LocalNotificationService::ScheduleNotification(NotificationData&& note) {
    if (_scheduledCount == _notesToSchedule.size())
        _notesToSchedule.push_back(std::move(note));
    else
        _notesToSchedule[_scheduledCount] = std::move(note);
    return _notesToSchedule[_scheduledCount++];
}

void LocalNotificationService::RegisterDynamicString(const std::string& key, DynamicString value) {
    // Replacing in place keeps the key's position, which matters because ApplyDynamicStrings works
    // in that order.
    for (auto& [existing, function] : _dynamicStrings) {
        if (existing == key) {
            function = std::move(value);
            return;
        }
    }
    _dynamicStrings.emplace_back(key, std::move(value));
}

void LocalNotificationService::UnregisterDynamicString(const std::string& key) {
    std::erase_if(_dynamicStrings, [&](const auto& entry) { return entry.first == key; });
}

std::string LocalNotificationService::ApplyDynamicStrings(std::string message) const {
    // Each function runs once per message, even if its key does not occur, so the text is current
    // when the reminder is posted. A later key is also replaced inside text that an earlier one
    // inserted. An entry with an empty function leaves its key in the message.
    for (const auto& [key, function] : _dynamicStrings)
        if (function) ReplaceAll(message, key, function());
    return message;
}

bool LocalNotificationService::HasPermissionForNotifications() { return CallBool("hasPermissionForNotifications"); }

void LocalNotificationService::SetApiLevelSource(ApiLevelSource source) { ApiLevel() = std::move(source); }

void LocalNotificationService::Update(float deltaTime) {
    _timeTillNextUpdate -= deltaTime;
    // The timer starts at zero, so the first update already polls. It restarts at the full
    // interval without carrying over the excess, so one long frame causes one poll, not several.
    if (_timeTillNextUpdate > 0.0f) return;
    _timeTillNextUpdate = _delayBetweenUpdates;
    if (!_notificationService || !CallBool("hasReceivedNotification")) return;

    const platform::BridgeResult metadata = _notificationService->Call("getReceivedNotificationMetadata", kNoArgs);
    const platform::BridgeResult source = _notificationService->Call("getReceivedNotificationSource", kNoArgs);
    const std::string* text = std::get_if<std::string>(&metadata);
    const std::int32_t* sourceValue = std::get_if<std::int32_t>(&source);
    // A source that is not an integer counts as a launch. The data lives on this stack frame, so a
    // listener has to copy what it wants to keep.
    NotificationCallbackData data(static_cast<Source>(sourceValue ? *sourceValue : eOnLaunch),
                                  ReadMetadata(text ? *text : std::string()));
    _onNotificationReceived.Call(&data);
    // Comes after both reads and the listeners; without it the next poll would report the same tap
    // again.
    _notificationService->Call("resetNotificationInfo", kNoArgs);
}

void LocalNotificationService::OnApplicationDidEnterBackground() {
    engine::LogInfo("App did enter background");
    if (!_notificationService) return;
    const std::int32_t apiLevel = CurrentApiLevel();
    for (const NotificationData& note : NotesToSchedule()) {
        const std::string& title = note.Title().empty() ? _androidTitle : note.Title();
        // Placeholders are filled in here, not when the reminder is scheduled. The fallback
        // message skips that step, so a key written in it would be shown as it stands.
        std::string body = apiLevel >= kMessageApiLevel ? ApplyDynamicStrings(note.Message()) : note.FallbackMessage();
        // The bridge takes these by position, with the subtitle ahead of the title.
        _notificationService->Call("createLocalNotification", {std::int32_t{-1}, WholeSeconds(note.PostingDelay()),
                                                               std::move(body), note.Subtitle(), title, note.Metadata()});
    }
}

void LocalNotificationService::OnApplicationDidEnterForeground() {
    if (_notificationService) _notificationService->Call("cancelAllLocalNotifications", kNoArgs);
}

bool LocalNotificationService::CallBool(const char* method) {
    if (!_notificationService) return false;
    const platform::BridgeResult result = _notificationService->Call(method, kNoArgs);
    const bool* value = std::get_if<bool>(&result);
    return value && *value;
}

}  // namespace Vantorel
