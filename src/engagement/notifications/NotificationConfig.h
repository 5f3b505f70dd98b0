#pragma once
// The reminder configuration of the game scene: the reminders, read from a JSON file under
// the asset root, and the moments and level from which they are scheduled. At each allowed
// moment ScheduleNotifications replaces the notification service's pending list with the
// whole configured list. One instance, kept across scene loads.
#include "engagement/notifications/NotificationData.h"
#include "engine/core/Component.h"
#include "engine/core/Templates.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class NotificationConfig final : public engine::Component {
public:
    enum ScheduleTimeRestriction : std::int32_t {
        OnAppStart = 1,
        OnAppResume = 2,
        OnAppSuspend = 4,
        OnSessionStart = 8,
        OnSessionEnd = 16,
        OnLevelComplete = 32,
    };
    using RequiredLevelCallback = std::function<std::int32_t()>;
    using Action = std::function<void(NotificationConfig&)>;

    static void Register(engine::ComponentRegistry& registry);

    static NotificationConfig* GetInstance();
    // Runs `action` on the configuration now if there is one, else once when it is created
    // (the start-up may run before the game scene that holds it); a later call replaces a
    // waiting action, an empty one drops it.
    static void WhenAvailable(Action action);
    // True when the pending reminders were rebuilt for this moment: a configuration exists,
    // the player's level is at least the required level, the notification service is
    // registered and the moment is allowed. Otherwise the pending list stays as it was.
    static bool ScheduleNotifications(ScheduleTimeRestriction time);
    // The player's current level; until one is registered the level is -1, so nothing is ever
    // scheduled.
    void RegisterDynamicRequiredLevelCallback(RequiredLevelCallback callback);
    const std::vector<Vantorel::NotificationData>& Notifications() const { return _notifications; }

    // Configuration (scene data).
    std::vector<std::string> iOSIdentifiers;
    std::string androidTitle;
    std::string androidChannelName;
    std::string androidChannelDescription;
    // Path of the reminder file under the asset root ("config/Reminders.json").
    std::string _noteData;
    std::int32_t _allowedScheduleTimes = 0;
    std::int32_t _requiredLevel = 0;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void LoadNotes();

    std::vector<Vantorel::NotificationData> _notifications;
    RequiredLevelCallback _dynamicRequiredLevelCallback = [] { return -1; };
};
