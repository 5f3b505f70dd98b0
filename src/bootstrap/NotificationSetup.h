#pragma once
// The reminders' step of the full start-up, run once the scene's notification configuration
// exists: the notification service with the level placeholders and the required level, its
// ties to the analytics side, and the pass for the application's start.
class NotificationConfig;

namespace Vantorel {

void SetUpLocalNotifications(NotificationConfig& config);

}  // namespace Vantorel
