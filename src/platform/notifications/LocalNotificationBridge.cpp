/*
 * Answers the game's notification calls by method name, keeping pending reminders in a stored file
 * and, where a desktop service exists, passing new ones to the notifier. Each pending entry has a
 * token at the same index in a parallel list, and every insertion or removal must touch both.
 * Before each call the tokens reported as shown are used to drop their entries. A click, or
 * without a service an overdue reminder found at start, becomes the one received notification that
 * the game polls for and resets.
 */
#include "platform/notifications/LocalNotificationBridge.h"

#include "engine/core/Log.h"
#include "platform/notifications/DesktopNotifier.h"
#include "platform/notifications/NotificationStore.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <utility>

namespace platform {
namespace {

constexpr std::string_view kClassName = "LocalNotificationService";
// Also the value after a reset, so the source alone does not tell whether anything was received.
constexpr std::int32_t kSourceOnLaunch = 0;

// A missing argument and one of another type both give null, so callers cover both with one check.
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
    // The initialisers run in the order the members are declared, and _store needs _path to be set
    // before it.
    explicit DesktopLocalNotificationBridge(LocalNotificationBridgeOptions options)
        : _recorded(CreateBridgeObject(kClassName)),
          _now(options.now ? std::move(options.now) : UtcSecondsClock(SystemUtcSeconds)),
          _path(NotificationStorePath()),
          _store(LoadNotificationStore(_path)) {
        if (options.useBus) _notifier = DesktopNotifier::Connect(options.busAddress, std::move(options.appName));
        if (_notifier)
            engine::LogInfo("[Bridge | {}] Reminders are shown through the desktop's notification service", kClassName);
        else if (options.useBus)
            engine::LogInfo("[Bridge | {}] No desktop notification service on the session bus: reminders are kept "
                            "in {} only",
                            kClassName, _path.filename().string());
        // Tokens start at 1, which leaves 0 free for reminders that have no pending entry any
        // more.
        for (std::size_t i = 0; i < _store.pending.size(); ++i) _tokens.push_back(_nextToken++);
        // Needs the notifier, which decides how overdue reminders are delivered, and the complete
        // token list, from which it erases by index.
        DeliverDue();
    }
    ~DesktopLocalNotificationBridge() override {
        if (!_notifier) return;
        // Stopping joins the worker, so the ForgetShown after it sees the last tokens. In the
        // other order a reminder shown in between would stay in the store and be shown again at
        // the next start.
        _notifier->Stop();
        ForgetShown();
    }

    BridgeResult Call(std::string_view method, const std::vector<BridgeArg>& args) override {
        // Done first so that the call works on a store without the reminders already shown.
        if (_notifier) ForgetShown();
        // Acts before recording because a poll may take a click and set _received, which decides
        // below whether the poll is logged.
        BridgeResult result = Act(method, args);
        // The game polls every few seconds; only a poll that finds something is logged.
        if (method == "hasReceivedNotification" && !_received)
            RecordBridgeCallQuietly(kClassName, method, args);
        else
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
        if (method == "hasReceivedNotification") {
            // Takes a new click only while none is held. Further clicks wait in the notifier until
            // the game calls resetNotificationInfo, so none overwrites another.
            if (!_received && _notifier) TakeClick();
            return _received;
        }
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
        // A channel is known by its name: creating it again replaces the description and adds no
        // second entry.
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
        // The count must match exactly, and one wrong type rejects the whole call, so nothing
        // partial is stored or scheduled.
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
        const std::uint64_t token = _nextToken++;
        // The notice takes title, subtitle, message, the reverse of the call's arguments. All are
        // strings, so a swap would still compile. This has to come before n is moved into the
        // store on the next step.
        if (_notifier) _notifier->Schedule({token, *delay, n.title, n.subtitle, n.message, n.metadata, false});
        _store.pending.push_back(std::move(n));
        _tokens.push_back(token);
        Save();
        return {};
    }

    BridgeResult CancelAll() {
        // Withdrawn even when nothing is pending, since shown reminders have left the store but
        // may still be on the desktop.
        if (_notifier) _notifier->WithdrawAll();
        if (!_store.pending.empty()) {
            _store.pending.clear();
            _tokens.clear();
            Save();
        }
        return {};
    }

    // Requires a notifier, as does ForgetShown; the callers check for one.
    void TakeClick() {
        std::optional<DesktopClick> click = _notifier->TakeClick();
        if (!click) return;
        _received = true;
        _receivedMetadata = std::move(click->metadata);
        _receivedSource = click->source;
    }

    // Reminders the desktop has shown are no longer pending: a restart must not show them again.
    void ForgetShown() {
        for (const std::string& problem : _notifier->TakeProblems())
            engine::LogWarning("[Bridge | {}] {}", kClassName, problem);
        const std::vector<std::uint64_t> shown = _notifier->TakeShown();
        if (shown.empty()) return;
        bool changed = false;
        for (const std::uint64_t token : shown) {
            const auto it = std::find(_tokens.begin(), _tokens.end(), token);
            // Unknown tokens are normal: 0 for reminders that came due while the game was closed,
            // or one whose entry was cancelled before its report was read.
            if (it == _tokens.end()) continue;
            // The position in the token list is the index into pending: with tokens 4, 5 and 7,
            // token 5 removes entry 1. The iterator is used here first because the erase that
            // follows invalidates it.
            _store.pending.erase(_store.pending.begin() + (it - _tokens.begin()));
            _tokens.erase(it);
            changed = true;
        }
        if (changed) Save();
    }

    // Notifications the phone would have shown while the game was closed: shown now on the
    // desktop, or without a notification service taken as tapped by the player.
    void DeliverDue() {
        const std::int64_t now = _now();
        std::vector<PendingNotification> due;
        // The index stays put after an erase, since the next entry has moved into its place. A due
        // time equal to now counts as due: at 1000, an entry for 1000 is taken and one for 1001
        // stays.
        for (std::size_t i = 0; i < _store.pending.size();) {
            if (_store.pending[i].dueUtcSeconds > now) {
                ++i;
                continue;
            }
            due.push_back(std::move(_store.pending[i]));
            _store.pending.erase(_store.pending.begin() + static_cast<std::ptrdiff_t>(i));
            _tokens.erase(_tokens.begin() + static_cast<std::ptrdiff_t>(i));
        }
        if (due.empty()) return;
        for (const PendingNotification& n : due) {
            if (_notifier) {
                engine::LogInfo("[Bridge | {}] Shown notification due while closed: {}", kClassName, Describe(n));
                // Token 0, because the entry has already left the store and the later report has
                // nothing to remove.
                _notifier->Schedule({0, 0, n.title, n.subtitle, n.message, n.metadata, true});
            } else {
                engine::LogInfo("[Bridge | {}] Delivered notification: {}", kClassName, Describe(n));
            }
        }
        if (!_notifier) {
            _received = true;
            // Only one notification can be reported, and it is the first in stored order, not the
            // earliest due. The others are logged and dropped from the store.
            _receivedMetadata = due.front().metadata;
            _receivedSource = kSourceOnLaunch;
        }
        // Saves the store without the overdue entries, so the next start does not deliver them
        // again.
        Save();
    }

    void Save() { SaveNotificationStore(_path, _store); }

    std::unique_ptr<BridgeObject> _recorded;
    UtcSecondsClock _now;
    std::filesystem::path _path;
    NotificationStore _store;
    std::vector<std::uint64_t> _tokens;  // one per pending entry, for the desktop's reports
    std::uint64_t _nextToken = 1;
    std::unique_ptr<DesktopNotifier> _notifier;  // empty: no desktop notification service
    bool _received = false;
    std::string _receivedMetadata;
    std::int32_t _receivedSource = kSourceOnLaunch;
};

}  // namespace

// Wall-clock time, because due times are stored and must keep their meaning after a restart, which
// a steady clock's readings need not do.
std::int64_t SystemUtcSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::unique_ptr<BridgeObject> CreateLocalNotificationBridge(LocalNotificationBridgeOptions options) {
    return std::make_unique<DesktopLocalNotificationBridge>(std::move(options));
}

}  // namespace platform
