#include "bootstrap/NotificationSetup.h"

#include "analytics/sessions/PlaySessionTrackingService.h"
#include "analytics/standard/StandardAnalytics.h"
#include "data/PlayerImpl.h"
#include "data/ProgressDataStore.h"
#include "engagement/notifications/LocalNotificationService.h"
#include "engagement/notifications/NotificationConfig.h"
#include "foundation/services/ServiceManager.h"
#include "util/SaturatingMath.h"

#include <string>

namespace Vantorel {
namespace {

const ProgressDataStore* Progress() {
    Player* player = PlayerImpl::CurrentPlayer();
    return player ? player->Get<ProgressDataStore>() : nullptr;
}

// The metadata's "context" member as text; the session tracking keeps it.
std::string Context(const LocalNotificationService::NotificationCallbackData& data) {
    const auto it = data.Metadata().find("context");
    if (it == data.Metadata().end() || it->second.is_null()) return {};
    return it->second.is_string() ? it->second.get<std::string>() : it->second.dump();
}

void OnNotificationReceived(LocalNotificationService::NotificationCallbackData* data) {
    auto* tracker = GetService<PlaySessionTrackingService>();
    if (!tracker || !data) return;
    tracker->OnNotificationReceived(data->Source() == LocalNotificationService::eWhileRunning, Context(*data));
}

}  // namespace

void SetUpLocalNotifications(NotificationConfig& config) {
    ServiceManager* registry = ServiceManager::GetInstance(true);
    if (!registry || GetService<LocalNotificationService>()) return;
    auto* service = registry->AddService(std::make_unique<LocalNotificationService>(
        config.iOSIdentifiers, config.androidTitle, config.androidChannelName, config.androidChannelDescription));
    service->RegisterDynamicString("[CURRENT_LEVEL]", [] {
        const ProgressDataStore* progress = Progress();
        return progress ? std::to_string(progress->LevelCounter()) : std::string("1");
    });
    service->RegisterDynamicString("[NEXT_LEVEL]", [] {
        const ProgressDataStore* progress = Progress();
        // The top level has no next one: it names itself rather than overflowing.
        return progress ? std::to_string(util::SaturatingAdd(progress->LevelCounter(), 1)) : std::string("1");
    });
    config.RegisterDynamicRequiredLevelCallback([] {
        const ProgressDataStore* progress = Progress();
        return progress ? progress->LevelCounter() : 1;
    });
    // The analytics layer sits below the reminders, so it is handed what it reads of them; the
    // session tracking may come later than the service, so it is looked up on each tap.
    service->OnNotificationReceived().Add(
        Patterns::Observer::CallbackDelegate<LocalNotificationService::NotificationCallbackData>::FromFunction<
            &OnNotificationReceived>());
    StandardAnalytics::SetNotificationsAllowedQuery([] {
        auto* notifications = GetService<LocalNotificationService>();
        return notifications && notifications->HasPermissionForNotifications();
    });
    NotificationConfig::ScheduleNotifications(NotificationConfig::OnAppStart);
}

}  // namespace Vantorel
