/*
 * Loads the reminder list from JSON and copies it into the notification service's schedule at
 * permitted moments. OnCreate publishes the instance, loads the notes and only then runs the
 * action left by WhenAvailable, so that action finds the list filled. ScheduleNotifications works
 * through the published instance and makes all its checks before it touches the service, which is
 * why a refusal leaves the old schedule intact.
 */
#include "engagement/notifications/NotificationConfig.h"

#include "engagement/notifications/LocalNotificationService.h"
#include "engine/core/BoundedJson.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/system/BuildInfo.h"
#include "foundation/services/ServiceManager.h"

#include <limits>
#include <optional>

namespace {

using Json = nlohmann::json;
using Vantorel::NotificationData;

engine::Handle<NotificationConfig> g_instance;

NotificationConfig::Action& WaitingAction() {
    static NotificationConfig::Action action;
    return action;
}

// The pointer leads into the entry itself, so it must not outlive the JSON document. A missing key
// and a value of another type both give null.
const std::string* Text(const Json& entry, const char* key) {
    const auto it = entry.find(key);
    return it != entry.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

std::optional<std::int32_t> Integer(const Json& entry, const char* key) {
    const auto it = entry.find(key);
    if (it == entry.end() || !it->is_number_integer()) return std::nullopt;
    // The JSON library keeps non-negative parsed integers as unsigned, so each signedness gets its
    // own range check before narrowing: 86400 is accepted, 3000000000 exceeds 2147483647 and is
    // refused. A value written as 3.0 is a float and was already refused above.
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return std::nullopt;
        return static_cast<std::int32_t>(value);
    }
    const auto value = it->get<std::int64_t>();
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<NotificationData> ReadNote(const Json& entry) {
    if (!entry.is_object()) return std::nullopt;
    const auto delay = Integer(entry, "delayInSeconds");
    const std::string* message = Text(entry, "message");
    const std::string* fallback = Text(entry, "fallbackmessage");
    const std::string* title = Text(entry, "title");
    const std::string* subtitle = Text(entry, "subtitle");
    const std::string* metadata = Text(entry, "metadata");
    const std::string* category = Text(entry, "category");
    // All or nothing: one missing or mistyped key rejects the whole entry, while a string that is
    // present but empty is accepted.
    if (!delay || !message || !fallback || !title || !subtitle || !metadata || !category) return std::nullopt;
    return NotificationData(*delay, *metadata, *title, *subtitle, *message, *fallback, *category);
}

}  // namespace

// The loaded reminders are not registered here, since LoadNotes fills them from the file that
// _noteData names.
void NotificationConfig::Register(engine::ComponentRegistry& registry) {
    registry.Register<NotificationConfig>("NotificationConfig")
        .Field("iOSIdentifiers", &NotificationConfig::iOSIdentifiers)
        .Field("androidTitle", &NotificationConfig::androidTitle)
        .Field("androidChannelName", &NotificationConfig::androidChannelName)
        .Field("androidChannelDescription", &NotificationConfig::androidChannelDescription)
        .Field("_noteData", &NotificationConfig::_noteData)
        .Field("_allowedScheduleTimes", &NotificationConfig::_allowedScheduleTimes)
        .Field("_requiredLevel", &NotificationConfig::_requiredLevel);
}

NotificationConfig* NotificationConfig::GetInstance() { return g_instance.Get(); }

void NotificationConfig::WhenAvailable(Action action) {
    // An empty action falls through to the last line even when a configuration exists, and storing
    // it there drops whatever was waiting.
    if (NotificationConfig* config = GetInstance(); config && action) {
        WaitingAction() = nullptr;
        action(*config);
        return;
    }
    WaitingAction() = std::move(action);
}

void NotificationConfig::OnCreate() {
    g_instance = this;
    LoadNotes();
    GetEngine().DontDestroyOnLoad(GetObject());
    // The exchange empties the slot before the action runs, so it cannot run a second time for a
    // later instance.
    if (Action action = std::exchange(WaitingAction(), nullptr)) action(*this);
}

void NotificationConfig::OnDestroy() {
    // If a newer instance has taken over the handle, destroying the older one must not clear it.
    if (g_instance.Get() == this) g_instance.Reset();
}

void NotificationConfig::LoadNotes() {
    // Cleared before any early return, so a failed load leaves no reminders rather than old ones.
    _notifications.clear();
    std::string text;
    const engine::ResourceStatus status = engine::ReadResourceText(GetEngine(), _noteData, text);
    if (status != engine::ResourceStatus::Ok) {
        engine::LogWarning("[NotificationConfig | OnCreate] Reminder file \"{}\" {}: no reminders", _noteData,
                           engine::Describe(status));
        return;
    }
    std::string problem;
    const std::optional<Json> json = engine::ParseBoundedJson(text, engine::kConfigJsonLimits, problem);
    // Points into the parsed document, which therefore has to stay alive until the loop below is
    // done.
    const Json* list = nullptr;
    if (json && json->is_object()) {
        const auto it = json->find("notifications");
        if (it != json->end() && it->is_array()) list = &*it;
    }
    if (!list) {
        engine::LogWarning("[NotificationConfig | OnCreate] Reminder file \"{}\" has no \"notifications\" list ({}): no "
                           "reminders",
                           _noteData, problem.empty() ? "not an object with that array" : problem);
        return;
    }
    std::size_t skipped = 0;
    // File order is kept and a bad entry costs only itself: of five entries with one lacking
    // "title", four are loaded and the warning says 1 of 5.
    for (const Json& entry : *list) {
        if (std::optional<NotificationData> note = ReadNote(entry))
            _notifications.push_back(std::move(*note));
        else
            ++skipped;
    }
    if (skipped > 0)
        engine::LogWarning("[NotificationConfig | OnCreate] {} of the {} reminders in \"{}\" lack one of the seven keys "
                           "or have one of the wrong kind; left out",
                           skipped, list->size(), _noteData);
}

void NotificationConfig::RegisterDynamicRequiredLevelCallback(RequiredLevelCallback callback) {
    // ScheduleNotifications calls this without a check, and calling an empty std::function throws,
    // so an empty argument brings back the constant -1.
    _dynamicRequiredLevelCallback = callback ? std::move(callback) : RequiredLevelCallback([] { return -1; });
}

bool NotificationConfig::ScheduleNotifications(ScheduleTimeRestriction time) {
    NotificationConfig* config = GetInstance();
    if (!config) return false;
    if (config->_dynamicRequiredLevelCallback() < config->_requiredLevel) return false;
    auto* service = Vantorel::GetService<Vantorel::LocalNotificationService>();
    if (!service) return false;
    // The allowed moments are a bit mask: 36 is OnAppSuspend (4) plus OnLevelComplete (32), so 36
    // & 32 passes while 36 & 1 for OnAppStart gives 0 and is refused.
    if ((config->_allowedScheduleTimes & time) == 0) return false;

    // This also drops reminders that were added through ScheduleNote. An empty configured list
    // still counts as success and leaves nothing scheduled.
    service->ClearNotificationsSchedule();
    const bool development = engine::IsDevelopmentBuild();
    for (const NotificationData& note : config->_notifications) {
        // The reference is used only within this pass, because the next ScheduleNotification may
        // move the elements.
        NotificationData& scheduled = service->ScheduleNotification(note);
        if (!development) continue;
        engine::LogInfo("Logging notification: {}", note.Title());
        // Only the scheduled copy is shortened: the configured entry keeps its delay for the next pass.
        scheduled.ShortenForDevelopment();
    }
    return true;
}
