#pragma once
// Keeps the pending reminders and hands them to the "LocalNotificationService" bridge object
// when the game goes to the background, one "createLocalNotification" each (title, body and
// delay as below); coming back to the foreground cancels everything posted. Every 5 s it asks
// the bridge whether the player tapped a notification and reports it, with how it reached
// the game and its metadata, to the OnNotificationReceived listeners.
#include "engagement/notifications/NotificationData.h"
#include "foundation/observer/Callback.h"
#include "foundation/observer/CallbackData.h"
#include "foundation/services/Service.h"
#include "platform/bridge/BridgeObject.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace Vantorel {

class LocalNotificationService final : public Service {
public:
    enum Source : std::int32_t { eOnLaunch = 0, eOnAwake = 1, eWhileRunning = 2 };

    class NotificationCallbackData final : public Patterns::Observer::CallbackData {
    public:
        NotificationCallbackData(LocalNotificationService::Source source, std::map<std::string, nlohmann::json> metadata)
            : _source(source), _metadata(std::move(metadata)) {}
        LocalNotificationService::Source Source() const { return _source; }
        // The metadata's members; empty when it was not a JSON object.
        const std::map<std::string, nlohmann::json>& Metadata() const { return _metadata; }

    private:
        LocalNotificationService::Source _source;
        std::map<std::string, nlohmann::json> _metadata;
    };

    using DynamicString = std::function<std::string()>;
    // The device's Android API level: from API level 23 on the message (with its dynamic
    // strings) is posted, below it the fallback message.
    using ApiLevelSource = std::function<std::int32_t()>;
    static constexpr std::int32_t kMessageApiLevel = 23;

    // The identifiers serve the iOS build only.
    LocalNotificationService(std::vector<std::string> identifiers, std::string androidTitle, std::string channelName,
                             std::string channelDescription);
    // As above over a given bridge object (tests); a null one posts nothing.
    LocalNotificationService(std::vector<std::string> identifiers, std::string androidTitle, std::string channelName,
                             std::string channelDescription, std::unique_ptr<platform::BridgeObject> bridge);

    // Copies `note` over the one scheduled in its place last time, whose strings keep their
    // capacity: rescheduling the same reminders after every level allocates nothing. The
    // scheduled copy is returned for the caller to adjust.
    NotificationData& ScheduleNotification(const NotificationData& note);
    NotificationData& ScheduleNotification(NotificationData&& note);
    void ClearNotificationsSchedule() { _scheduledCount = 0; }
    std::span<const NotificationData> NotesToSchedule() const { return {_notesToSchedule.data(), _scheduledCount}; }
    // Builds a reminder (the id becomes its category, the delay is in seconds) and schedules it
    // on the registered service; nothing without one.
    static void ScheduleNote(const std::string& id, const std::string& title, const std::string& subtitle,
                             const std::string& message, const std::string& fallbackmessage,
                             const std::string& metadata, std::int32_t delay);

    // Adds, or replaces in its place, a placeholder replaced in messages by the function's text.
    void RegisterDynamicString(const std::string& key, DynamicString value);
    void UnregisterDynamicString(const std::string& key);
    // `message` with every registered key replaced (all occurrences), in registration order.
    std::string ApplyDynamicStrings(std::string message) const;

    bool HasPermissionForNotifications();
    // Android asks nothing.
    void RequestNotificationPermissions() {}
    Patterns::Observer::Callback<NotificationCallbackData>& OnNotificationReceived() { return _onNotificationReceived; }

    // Process-wide, for tests; empty restores the device's own level (AndroidUtils::GetSDKLevel).
    static void SetApiLevelSource(ApiLevelSource source);

    void Update(float deltaTime) override;
    void OnApplicationDidEnterBackground() override;
    void OnApplicationDidEnterForeground() override;

private:
    bool CallBool(const char* method);

    float _delayBetweenUpdates = 5.0f;
    float _timeTillNextUpdate = 0.0f;
    std::vector<NotificationData> _notesToSchedule;  // the first _scheduledCount are scheduled; the rest are spare
    std::size_t _scheduledCount = 0;
    Patterns::Observer::Callback<NotificationCallbackData> _onNotificationReceived;
    std::vector<std::pair<std::string, DynamicString>> _dynamicStrings;
    std::vector<std::string> _identifiers;
    std::string _androidTitle;
    std::unique_ptr<platform::BridgeObject> _notificationService;
};

}  // namespace Vantorel
