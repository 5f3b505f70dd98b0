#include "platform/notifications/LocalNotificationBridge.h"

#include "engine/core/Log.h"
#include "platform/notifications/NotificationStore.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <utility>

namespace platform {
namespace {

constexpr std::string_view kClassName = "LocalNotificationService";
constexpr std::int32_t kSourceOnLaunch = 0;

template <class T>
const T* ArgAt(const std::vector<BridgeArg>& args, std::size_t i) {
    return i < args.size() ? std::get_if<T>(&args[i]) : nullptr;
}

std::string Describe(const PendingNotification& n) {
    return fmt::format("id {}, due {} (UTC s), title \"{}\", subtitle \"{}\", message \"{}\", metadata {}", n.id,
                       n.dueUtcSeconds, n.title, n.subtitle, n.message, n.metadata);
}

class DesktopLocalNotificationBridge final : public BridgeObject {
public:
    explicit DesktopLocalNotificationBridge(UtcSecondsClock now)
        : _recorded(CreateBridgeObject(kClassName)),
          _now(now ? std::move(now) : UtcSecondsClock(SystemUtcSeconds)),
          _path(NotificationStorePath()),
          _store(LoadNotificationStore(_path)) {
        DeliverDue();
    }

    BridgeResult Call(std::string_view method, const std::vector<BridgeArg>& args) override {
        BridgeResult result = Act(method, args);
        _recorded->Call(method, args);
        return result;
    }
    const std::string& ClassName() const override { return _recorded->ClassName(); }

private:
    BridgeResult Act(std::string_view method, const std::vector<BridgeArg>& args) {
        if (method == "createNotificationChannel") return CreateChannel(args);
        if (method == "createLocalNotification") return CreateNotification(args);
        if (method == "cancelAllLocalNotifications") return CancelAll();
        if (method == "hasPermissionForNotifications") return true;
        if (method == "hasReceivedNotification") return _received;
        if (method == "getReceivedNotificationMetadata") return _receivedMetadata;
        if (method == "getReceivedNotificationSource") return _receivedSource;
        if (method == "resetNotificationInfo") {
            _received = false;
            _receivedMetadata.clear();
            _receivedSource = kSourceOnLaunch;
            return {};
        }
        return {};
    }

    BridgeResult CreateChannel(const std::vector<BridgeArg>& args) {
        const auto* name = ArgAt<std::string>(args, 0);
        const auto* description = ArgAt<std::string>(args, 1);
        if (args.size() != 2 || !name || !description) {
            engine::LogWarning("[Bridge | {}] createNotificationChannel expects (text name, text description); ignored",
                               kClassName);
            return {};
        }
        auto& channels = _store.channels;
        auto it = std::find_if(channels.begin(), channels.end(), [&](const auto& c) { return c.name == *name; });
        if (it != channels.end())
            it->description = *description;
        else
            channels.push_back({*name, *description});
        Save();
        return {};
    }

    BridgeResult CreateNotification(const std::vector<BridgeArg>& args) {
        const auto* id = ArgAt<std::int32_t>(args, 0);
        const auto* delay = ArgAt<std::int32_t>(args, 1);
        const auto* message = ArgAt<std::string>(args, 2);
        const auto* subtitle = ArgAt<std::string>(args, 3);
        const auto* title = ArgAt<std::string>(args, 4);
        const auto* metadata = ArgAt<std::string>(args, 5);
        if (args.size() != 6 || !id || !delay || !message || !subtitle || !title || !metadata) {
            engine::LogWarning(
                "[Bridge | {}] createLocalNotification expects (int id, int delay, text message, text subtitle, "
                "text title, text metadata); ignored",
                kClassName);
            return {};
        }
        // A negative delay means "now": a notification cannot be due before it was posted.
        PendingNotification n{*id, _now() + std::max<std::int64_t>(*delay, 0), *message, *subtitle, *title, *metadata};
        engine::LogInfo("[Bridge | {}] Pending notification: {}", kClassName, Describe(n));
        _store.pending.push_back(std::move(n));
        Save();
        return {};
    }

    BridgeResult CancelAll() {
        if (!_store.pending.empty()) {
            _store.pending.clear();
            Save();
        }
        return {};
    }

    // Stands in for the player tapping notifications that the phone would have shown while
    // the game was closed.
    void DeliverDue() {
        const std::int64_t now = _now();
        auto due = std::stable_partition(_store.pending.begin(), _store.pending.end(),
                                         [now](const auto& n) { return n.dueUtcSeconds > now; });
        if (due == _store.pending.end()) return;
        for (auto it = due; it != _store.pending.end(); ++it)
            engine::LogInfo("[Bridge | {}] Delivered notification: {}", kClassName, Describe(*it));
        _received = true;
        _receivedMetadata = due->metadata;
        _receivedSource = kSourceOnLaunch;
        _store.pending.erase(due, _store.pending.end());
        Save();
    }

    void Save() { SaveNotificationStore(_path, _store); }

    std::unique_ptr<BridgeObject> _recorded;
    UtcSecondsClock _now;
    std::filesystem::path _path;
    NotificationStore _store;
    bool _received = false;
    std::string _receivedMetadata;
    std::int32_t _receivedSource = kSourceOnLaunch;
};

}  // namespace

std::int64_t SystemUtcSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::unique_ptr<BridgeObject> CreateLocalNotificationBridge(UtcSecondsClock now) {
    return std::make_unique<DesktopLocalNotificationBridge>(std::move(now));
}

}  // namespace platform
