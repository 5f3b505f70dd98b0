/*
 * Connects to a bus, checks that a notification service can be reached, and then gives the
 * connection to a worker thread that shows, closes and listens. Callers and the worker meet only
 * in a few queues and a flag under one mutex: requests go in, while clicks, shown tokens and
 * problem texts come out. The map of notifications on the desktop belongs to the worker and needs
 * no lock. Bus calls are made outside the mutex, so a slow service does not hold up the caller.
 */
#include "platform/notifications/DesktopNotifier.h"

#include "platform/notifications/BringToFront.h"

#include <fmt/format.h>
#include <systemd/sd-bus.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

namespace platform {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
constexpr std::uint64_t kUsecPerMs = 1000;
// Off the game's thread, so a server that starts on demand may take its time.
constexpr std::uint64_t kNotifyTimeoutUsec = 5000 * kUsecPerMs;
// How long the worker sleeps on the bus at most: the delay before a new request is seen.
constexpr std::uint64_t kWorkerWaitUsec = 50 * kUsecPerMs;
constexpr std::int32_t kSourceOnAwake = 1;
constexpr std::int32_t kSourceWhileRunning = 2;

using Clock = std::chrono::steady_clock;

struct BusDeleter {
    // Flushes messages still queued for sending before it closes the connection and drops the
    // reference.
    void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
using BusPtr = std::unique_ptr<sd_bus, BusDeleter>;

struct MessageDeleter {
    void operator()(sd_bus_message* m) const { sd_bus_message_unref(m); }
};
using MessagePtr = std::unique_ptr<sd_bus_message, MessageDeleter>;

BusPtr OpenBus(const std::string& address) {
    sd_bus* bus = nullptr;
    if (address.empty()) {
        if (sd_bus_open_user(&bus) < 0) return nullptr;
        return BusPtr(bus);
    }
    if (sd_bus_new(&bus) < 0) return nullptr;
    // Owned before the setup calls, so a failure in any of them releases the connection on return.
    BusPtr owned(bus);
    // Marking the connection as a bus client makes sd-bus register with the bus on start, which a
    // plain peer connection would not do.
    if (sd_bus_set_address(bus, address.c_str()) < 0 || sd_bus_set_bus_client(bus, 1) < 0 || sd_bus_start(bus) < 0)
        return nullptr;
    return owned;
}

// Whether someone owns the name now or the bus can start a server for it.
bool HasNotificationService(sd_bus* bus) {
    const std::uint64_t timeout = DesktopNotifier::kProbeTimeoutMs * kUsecPerMs;
    // This becomes the connection's default and outlives the probe: CloseNotification is bounded
    // by it too, while Notify passes its own, longer limit.
    sd_bus_set_method_call_timeout(bus, timeout);
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int owned = 0;
    if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "NameHasOwner", &error, &reply, "s", kService) >= 0)
        sd_bus_message_read(reply, "b", &owned);
    sd_bus_message_unref(reply);
    // Freeing also resets the error to its empty state, so the second call can use the same
    // variable.
    sd_bus_error_free(&error);
    if (owned) return true;

    reply = nullptr;
    bool activatable = false;
    char** names = nullptr;
    if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "ListActivatableNames", &error, &reply, "") >= 0 &&
        sd_bus_message_read_strv(reply, &names) >= 0 && names) {
        // The array and each string in it belong to the caller, so the loop goes on after a match
        // in order to free the rest.
        for (char** name = names; *name; ++name) {
            activatable = activatable || std::strcmp(*name, kService) == 0;
            std::free(*name);
        }
        std::free(names);
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return activatable;
}

class SdBusNotifier final : public DesktopNotifier {
public:
    // The handlers run inside sd_bus_process, which only the worker calls. They are registered
    // before the thread starts, so the connection is not used from two threads at once.
    SdBusNotifier(BusPtr bus, std::string appName) : _bus(std::move(bus)), _appName(std::move(appName)) {
        sd_bus_match_signal(_bus.get(), nullptr, nullptr, kPath, kInterface, "ActionInvoked", &OnActionInvoked, this);
        sd_bus_match_signal(_bus.get(), nullptr, nullptr, kPath, kInterface, "NotificationClosed", &OnClosed, this);
        _worker = std::thread([this] { Run(); });
    }
    ~SdBusNotifier() override { Stop(); }

    // May be called twice, as the destructor calls it again: joinable() is false after the first
    // join. The join waits for the worker's current step, up to 50 ms of sleep or up to 5 seconds
    // for each Notify left unanswered.
    void Stop() override {
        _stop = true;
        if (_worker.joinable()) _worker.join();
    }

    void Schedule(DesktopNotice notice) override {
        const auto due = Clock::now() + std::chrono::seconds(std::max<std::int64_t>(notice.delaySeconds, 0));
        std::lock_guard lock(_mutex);
        _requests.push_back({std::move(notice), due});
    }
    // The queue is emptied at once, but closing needs the bus, so the worker is only told to do
    // it. A reminder scheduled after this call is in the new queue and is not withdrawn.
    void WithdrawAll() override {
        std::lock_guard lock(_mutex);
        _requests.clear();
        _withdraw = true;
    }
    std::optional<DesktopClick> TakeClick() override {
        std::lock_guard lock(_mutex);
        if (_clicks.empty()) return std::nullopt;
        DesktopClick click = std::move(_clicks.front());
        _clicks.pop_front();
        return click;
    }
    std::vector<std::uint64_t> TakeShown() override {
        std::lock_guard lock(_mutex);
        return std::exchange(_shownTokens, {});
    }
    std::vector<std::string> TakeProblems() override {
        std::lock_guard lock(_mutex);
        return std::exchange(_problems, {});
    }

private:
    struct Request {
        DesktopNotice notice;
        Clock::time_point due;
    };
    struct Shown {
        std::string metadata;
        bool dueWhileClosed = false;
    };

    // Everything below runs on the worker, which alone touches the bus and `_shown`.
    void Run() {
        while (!_stop) {
            ServeRequests();
            // Each call handles at most one message, so it is repeated until nothing is left
            // before the worker sleeps.
            while (sd_bus_process(_bus.get(), nullptr) > 0) {}
            sd_bus_wait(_bus.get(), kWorkerWaitUsec);
        }
    }

    void ServeRequests() {
        std::vector<Request> due;
        bool withdraw = false;
        {
            std::lock_guard lock(_mutex);
            withdraw = std::exchange(_withdraw, false);
            const auto now = Clock::now();
            // Requests still waiting move to the front and due ones to the back, both in the order
            // they were scheduled. Six seconds after delays of 10, 0 and 5 were queued together,
            // 10 stays and 0 and 5 are taken.
            auto notDue = std::stable_partition(_requests.begin(), _requests.end(),
                                                [now](const Request& r) { return r.due > now; });
            std::move(notDue, _requests.end(), std::back_inserter(due));
            _requests.erase(notDue, _requests.end());
        }
        // Closing comes before showing, so reminders scheduled after a withdrawal are not closed
        // along with the old ones.
        if (withdraw) CloseShown();
        for (Request& request : due) Show(request.notice);
    }

    void Show(const DesktopNotice& notice) {
        std::string body = notice.subtitle.empty() ? notice.message : notice.subtitle + "\n" + notice.message;
        // Escaped after joining, so subtitle and message are both covered; the line break between
        // them passes unchanged.
        body = EscapeNotificationBody(body);
        sd_bus_message* raw = nullptr;
        if (sd_bus_message_new_method_call(_bus.get(), &raw, kService, kPath, kInterface, "Notify") < 0) return;
        MessagePtr call(raw);
        // A click on the body arrives as the "default" action.
        if (sd_bus_message_append(raw, "susssasa{sv}i", _appName.c_str(), 0u, "", notice.title.c_str(), body.c_str(),
                                  2, "default", "Open", 0, -1) < 0)
            return;
        sd_bus_error error = SD_BUS_ERROR_NULL;
        sd_bus_message* reply = nullptr;
        std::uint32_t id = 0;
        const bool answered = sd_bus_call(_bus.get(), raw, kNotifyTimeoutUsec, &error, &reply) >= 0;
        if (answered) sd_bus_message_read(reply, "u", &id);
        std::string problem;
        if (!answered)
            problem = fmt::format("The notification service refused \"{}\": {}", notice.title,
                                  error.message ? error.message : "no answer");
        sd_bus_message_unref(reply);
        sd_bus_error_free(&error);
        // An id of 0 means there was no usable answer, so there is nothing to close or click
        // later. Signals that arrive during the call wait for sd_bus_process, so a quick click
        // still finds this entry.
        if (id != 0) _shown[id] = {notice.metadata, notice.dueWhileClosed};
        std::lock_guard lock(_mutex);
        // Refused ones count as shown too: a reminder is offered once, not on every start.
        _shownTokens.push_back(notice.token);
        if (!problem.empty()) _problems.push_back(std::move(problem));
    }

    void CloseShown() {
        for (auto it = _shown.begin(); it != _shown.end();) {
            if (it->second.dueWhileClosed) {
                ++it;
                continue;
            }
            sd_bus_error error = SD_BUS_ERROR_NULL;
            // An id the server already forgot answers with an error; nothing to do about it.
            sd_bus_call_method(_bus.get(), kService, kPath, kInterface, "CloseNotification", &error, nullptr, "u",
                               it->first);
            sd_bus_error_free(&error);
            // The entry goes now, and the closing signal that may follow finds no such id in
            // OnClosed and changes nothing.
            it = _shown.erase(it);
        }
    }

    // Signals for other programs' notifications can arrive here as well; an id not in the map is
    // ignored. The entry is removed with the first click, so one notification yields one click at
    // most.
    static int OnActionInvoked(sd_bus_message* m, void* self, sd_bus_error*) {
        std::uint32_t id = 0;
        const char* action = nullptr;
        if (sd_bus_message_read(m, "us", &id, &action) < 0 || !action || std::strcmp(action, "default") != 0) return 0;
        auto* notifier = static_cast<SdBusNotifier*>(self);
        const auto it = notifier->_shown.find(id);
        if (it == notifier->_shown.end()) return 0;
        DesktopClick click{it->second.metadata, it->second.dueWhileClosed ? kSourceWhileRunning : kSourceOnAwake};
        notifier->_shown.erase(it);
        {
            std::lock_guard lock(notifier->_mutex);
            notifier->_clicks.push_back(std::move(click));
        }
        // Asked for after the click is queued, so a game that comes forward can already take it.
        RequestBringToFront();
        return 0;
    }

    static int OnClosed(sd_bus_message* m, void* self, sd_bus_error*) {
        std::uint32_t id = 0;
        if (sd_bus_message_read(m, "u", &id) >= 0) static_cast<SdBusNotifier*>(self)->_shown.erase(id);
        return 0;
    }

    BusPtr _bus;
    std::string _appName;
    std::unordered_map<std::uint32_t, Shown> _shown;

    std::mutex _mutex;
    std::vector<Request> _requests;
    bool _withdraw = false;
    std::deque<DesktopClick> _clicks;
    std::vector<std::uint64_t> _shownTokens;
    std::vector<std::string> _problems;

    std::atomic<bool> _stop{false};
    std::thread _worker;  // last: it starts once everything above is made
};

}  // namespace

std::unique_ptr<DesktopNotifier> DesktopNotifier::Connect(const std::string& busAddress, std::string appName) {
    BusPtr bus = OpenBus(busAddress);
    if (!bus || !HasNotificationService(bus.get())) return nullptr;
    return std::make_unique<SdBusNotifier>(std::move(bus), std::move(appName));
}

// A single pass over the input: the ampersand of an inserted entity is not read again, so nothing
// is escaped twice. The reserve is only a lower bound, as escaped characters grow.
std::string EscapeNotificationBody(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace platform
