#include "engagement/notifications/NotificationConfig.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {
engine::Handle<NotificationConfig> g_instance;
}

NotificationConfig* NotificationConfig::GetInstance() { return g_instance.Get(); }

void NotificationConfig::OnCreate() {
    g_instance = this;
    GetEngine().DontDestroyOnLoad(GetObject());
}

void NotificationConfig::OnDestroy() {
    if (g_instance.Get() == this) g_instance.Reset();
}

bool NotificationConfig::ScheduleNotifications(ScheduleTimeRestriction /*time*/) {
    NotificationConfig* config = GetInstance();
    if (!config) return false;
    if (!config->_reportedUnavailable) {
        engine::LogWarning("[NotificationConfig | ScheduleNotifications] Reminders cannot be scheduled in this build yet");
        config->_reportedUnavailable = true;
    }
    return false;
}
