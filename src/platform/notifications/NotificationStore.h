#pragma once
// The desktop's record of notification channels and pending notifications, kept as JSON in
// "notifications.json" in the data folder so they outlive the process the way posted
// notifications outlive the game on a phone.
#include "engine/core/BoundedJson.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

struct NotificationChannel {
    std::string name;
    std::string description;
};

struct PendingNotification {
    std::int32_t id = -1;
    std::int64_t dueUtcSeconds = 0;
    std::string message;
    std::string subtitle;
    std::string title;
    std::string metadata;
};

struct NotificationStore {
    std::vector<NotificationChannel> channels;
    std::vector<PendingNotification> pending;
};

// Reminders are a handful of short texts; the limit only keeps a damaged file from costing much.
inline constexpr engine::JsonLimits kNotificationStoreLimits{4u << 20, 16};

std::filesystem::path NotificationStorePath();

// A missing file is an empty store; an unreadable or malformed one (also one larger or deeper
// than kNotificationStoreLimits, or with an id or time out of range) is logged once and also
// treated as empty, so a damaged file never stops the game.
NotificationStore LoadNotificationStore(const std::filesystem::path& path);
// False when the file could not be written; the first failure after a success is logged.
bool SaveNotificationStore(const std::filesystem::path& path, const NotificationStore& store);

}  // namespace platform
