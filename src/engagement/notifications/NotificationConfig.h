#pragma once
// The reminder configuration of the scene. Reminders arrive with the notification service;
// without a configuration in the scene nothing is scheduled.
#include "engine/core/Component.h"

#include <cstdint>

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

    static NotificationConfig* GetInstance();
    // True when the pending reminders were rebuilt for this moment.
    static bool ScheduleNotifications(ScheduleTimeRestriction time);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    bool _reportedUnavailable = false;
};
