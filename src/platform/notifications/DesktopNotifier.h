#pragma once
// Posts reminders through the desktop's notification service (org.freedesktop.Notifications on
// the session bus, through sd-bus) and hears of clicks on them. One worker thread owns the bus
// connection: it shows each reminder when it is due, closes them on request and reads the
// service's signals, so no call from the game's thread waits on the bus.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct DesktopNotice {
    std::uint64_t token = 0;      // the caller's name for it, handed back once it is shown
    std::int64_t delaySeconds = 0;  // from now; 0 or less shows it at once
    std::string title;
    std::string subtitle;
    std::string message;
    std::string metadata;
    // Shown at start for a reminder that came due while the game was closed: a withdrawal
    // leaves it on the desktop, and a click on it reports that it arrived while running.
    bool dueWhileClosed = false;
};

struct DesktopClick {
    std::string metadata;
    std::int32_t source = 0;  // the bridge's source: 1 woke the game, 2 arrived while it ran
};

class DesktopNotifier {
public:
    // The session bus of the environment, or the bus at `busAddress` when not empty.
    // Empty when there is no bus or no notification service owns or can be started for its
    // name; that probe is bounded (kProbeTimeoutMs per call) and happens on the caller's thread.
    static std::unique_ptr<DesktopNotifier> Connect(const std::string& busAddress, std::string appName);
    static constexpr std::uint64_t kProbeTimeoutMs = 250;

    virtual ~DesktopNotifier() = default;

    // Shown when due (the worker's clock, so a reminder shows while the game is suspended too).
    virtual void Schedule(DesktopNotice notice) = 0;
    // Drops every reminder not yet shown and closes the shown ones, except those due while closed.
    virtual void WithdrawAll() = 0;
    // The oldest click on a shown reminder ("default" action) not taken yet.
    virtual std::optional<DesktopClick> TakeClick() = 0;
    // Tokens of the reminders shown (or refused by the service) since the last call.
    virtual std::vector<std::uint64_t> TakeShown() = 0;
    // What went wrong on the worker since the last call, one text each, for the caller's log
    // (the log belongs to the game's thread).
    virtual std::vector<std::string> TakeProblems() = 0;
    // Ends the worker; after it nothing more is shown, and TakeShown has the last ones.
    virtual void Stop() = 0;
};

// Notification bodies may be read as markup: &, < and > are escaped.
std::string EscapeNotificationBody(const std::string& text);

}  // namespace platform
