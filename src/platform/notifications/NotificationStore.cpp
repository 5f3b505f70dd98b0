/*
 * Turns the notification store into JSON text and back. Loading runs the file through a size and
 * depth check, then through the Read helpers, which test each field before copying it. One bad
 * entry rejects the whole file, so the caller gets either a complete store or an empty one. Saving
 * writes the same keys the helpers look up, so a renamed key must change on both sides.
 */
#include "platform/notifications/NotificationStore.h"

#include "engine/core/BoundedJson.h"
#include "engine/core/Log.h"
#include "engine/system/AtomicFile.h"
#include "engine/system/DataFolder.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <system_error>

namespace platform {
namespace {

using Json = nlohmann::json;

// Checks the type before calling get, because nlohmann throws when the value is not a string. On
// false, `out` keeps its old value.
bool ReadString(const Json& object, const char* key, std::string& out) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

// A whole number that fits `Int`; anything else (a fraction, a number out of range) is refused.
template <class Int>
bool ReadInt(const Json& object, const char* key, Int& out) {
    // nlohmann parses non-negative integers as unsigned and negative ones as signed, hence the two
    // branches. With a 32-bit Int, 3000000000 fails the first range check, while -1 goes to the
    // second.
    const auto it = object.find(key);
    if (it == object.end()) return false;
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        // Compared while still unsigned; a value above the signed 64-bit maximum would turn
        // negative if converted first.
        if (value > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) return false;
        out = static_cast<Int>(value);
        return true;
    }
    if (!it->is_number_integer()) return false;
    const auto value = it->get<std::int64_t>();
    if (value < std::numeric_limits<Int>::min() || value > std::numeric_limits<Int>::max()) return false;
    out = static_cast<Int>(value);
    return true;
}

bool ReadChannel(const Json& json, NotificationChannel& out) {
    return json.is_object() && ReadString(json, "name", out.name) && ReadString(json, "description", out.description);
}

bool ReadPending(const Json& json, PendingNotification& out) {
    return json.is_object() && ReadInt(json, "id", out.id) && ReadInt(json, "due", out.dueUtcSeconds) &&
           ReadString(json, "message", out.message) && ReadString(json, "subtitle", out.subtitle) &&
           ReadString(json, "title", out.title) && ReadString(json, "metadata", out.metadata);
}

// Fills `store` from `json`; false at the first entry that does not have the expected shape.
bool ReadStore(const Json& json, NotificationStore& store) {
    if (!json.is_object()) return false;
    const auto channels = json.find("channels");
    const auto pending = json.find("pending");
    if (channels == json.end() || !channels->is_array() || pending == json.end() || !pending->is_array()) return false;
    // Entries are appended as they are read, so after a false return `store` may hold the ones
    // before the bad entry and must be thrown away.
    for (const Json& entry : *channels) {
        NotificationChannel channel;
        if (!ReadChannel(entry, channel)) return false;
        store.channels.push_back(std::move(channel));
    }
    for (const Json& entry : *pending) {
        PendingNotification notification;
        if (!ReadPending(entry, notification)) return false;
        store.pending.push_back(std::move(notification));
    }
    return true;
}

}  // namespace

std::filesystem::path NotificationStorePath() { return engine::DataFolder() / "notifications.json"; }

NotificationStore LoadNotificationStore(const std::filesystem::path& path) {
    // With an error code, a failed lookup returns false instead of throwing, and the result is an
    // empty store.
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return {};
    const std::optional<std::string> text = engine::ReadTextFile(path, kNotificationStoreLimits.maxBytes);
    NotificationStore store;
    // Stands when no text came back; the parser receives it to fill in its own reason, and a shape
    // failure replaces it below.
    std::string problem = "the file could not be read";
    if (text) {
        const std::optional<Json> json = engine::ParseBoundedJson(*text, kNotificationStoreLimits, problem);
        if (json && ReadStore(*json, store)) return store;
        if (json) problem = "an entry is not of the expected shape";
    }
    engine::LogWarning("[Notifications | Load] {} is unreadable or malformed ({}); starting with no notifications",
                       path.string(), problem);
    // Returns a fresh store rather than the local one, which may be partly filled.
    return {};
}

bool SaveNotificationStore(const std::filesystem::path& path, const NotificationStore& store) {
    // Starts as an explicit array so that an empty store is written as [] and not null, which
    // ReadStore would refuse.
    Json channels = Json::array();
    for (const auto& channel : store.channels)
        channels.push_back({{"name", channel.name}, {"description", channel.description}});
    Json pending = Json::array();
    for (const auto& n : store.pending)
        pending.push_back({{"id", n.id},
                           {"due", n.dueUtcSeconds},
                           {"message", n.message},
                           {"subtitle", n.subtitle},
                           {"title", n.title},
                           {"metadata", n.metadata}});
    const Json json = {{"channels", channels}, {"pending", pending}};
    // Replace invalid UTF-8 instead of throwing: texts come from game data and are not vetted.
    std::string error;
    // Shared by all paths. Two failures, a success and another failure give two log lines.
    static bool failing = false;  // a read-only or full disk fails every save: one line for them all
    if (engine::WriteFileAtomic(path, json.dump(2, ' ', false, Json::error_handler_t::replace), error)) {
        failing = false;
        return true;
    }
    if (!failing)
        engine::LogError("[Notifications | Save] Cannot write {} ({}); until a save succeeds, failed saves are not "
                         "logged again",
                         path.string(), error);
    failing = true;
    return false;
}

}  // namespace platform
