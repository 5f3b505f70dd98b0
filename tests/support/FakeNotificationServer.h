#pragma once
// A minimal desktop notification service (org.freedesktop.Notifications) on a given bus, on a
// thread of its own: it records what it is sent, answers Notify with increasing ids, and on
// request emits the click (ActionInvoked) a user would cause. Link with libsystemd.
#include <systemd/sd-bus.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace test {

class FakeNotificationServer {
public:
    struct Notice {
        std::uint32_t id = 0;
        std::string appName;
        std::string summary;
        std::string body;
        std::vector<std::string> actions;
        std::int32_t expireTimeout = 0;
    };

    explicit FakeNotificationServer(const std::string& address) {
        if (sd_bus_new(&_bus) < 0) return;
        // The order matters: address and client mode must be set before the start, and the methods
        // are registered before the name is claimed, so a client that sees the name finds them in
        // place. With flags 0 the request fails if another connection already owns the name, and
        // Ready() stays false.
        if (sd_bus_set_address(_bus, address.c_str()) < 0 || sd_bus_set_bus_client(_bus, 1) < 0 ||
            sd_bus_start(_bus) < 0 ||
            sd_bus_add_object_vtable(_bus, nullptr, kPath, kInterface, kVtable, this) < 0 ||
            sd_bus_request_name(_bus, kInterface, 0) < 0)
            return;
        _ready = true;
        _thread = std::thread([this] { Run(); });
    }
    ~FakeNotificationServer() {
        // The worker notices the flag after at most one wait of about 10 ms. It must be joined
        // before the connection is closed, because it uses `_bus` until it returns.
        _stop = true;
        if (_thread.joinable()) _thread.join();
        if (_bus) sd_bus_flush_close_unref(_bus);
    }
    // Both the method table registration and the worker hold `this`, so the object must stay at
    // its address.
    FakeNotificationServer(const FakeNotificationServer&) = delete;
    FakeNotificationServer& operator=(const FakeNotificationServer&) = delete;

    bool Ready() const { return _ready; }
    // From now on Notify answers with an error, as a server out of resources would.
    std::atomic<bool> refuse{false};
    std::vector<Notice> Notices() const {
        std::lock_guard lock(_mutex);
        return _notices;
    }
    std::vector<std::uint32_t> Closed() const {
        std::lock_guard lock(_mutex);
        return _closed;
    }
    // The user clicks notification `id` (its body: the "default" action).
    void Click(std::uint32_t id, std::string action = "default") {
        // Only queues the click; the signal is sent by the worker, as an sd-bus connection must
        // not be used from two threads at once. The id is not checked against the recorded
        // notices.
        std::lock_guard lock(_mutex);
        _clicks.emplace_back(id, std::move(action));
    }
    // Polls `done` until it holds or `timeout` passes.
    static bool WaitFor(const std::function<bool()>& done,
                        std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        // The condition is tested before the clock, so one that already holds succeeds even with a
        // zero timeout.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

private:
    static constexpr const char* kPath = "/org/freedesktop/Notifications";
    static constexpr const char* kInterface = "org.freedesktop.Notifications";

    void Run() {
        while (!_stop) {
            std::vector<std::pair<std::uint32_t, std::string>> clicks;
            {
                std::lock_guard lock(_mutex);
                // Taking the whole queue in one swap keeps the lock short and leaves it free while
                // signals are sent.
                clicks.swap(_clicks);
            }
            for (const auto& [id, action] : clicks)
                sd_bus_emit_signal(_bus, kPath, kInterface, "ActionInvoked", "us", id, action.c_str());
            // A positive result means something was handled and more may be pending, so the
            // connection is drained before waiting.
            while (sd_bus_process(_bus, nullptr) > 0) {}
            // The timeout is in microseconds: 10 ms bounds how long a queued click or a stop
            // request goes unnoticed on a quiet bus.
            sd_bus_wait(_bus, 10'000);
        }
    }

    static int OnNotify(sd_bus_message* m, void* self, sd_bus_error* error) {
        auto* server = static_cast<FakeNotificationServer*>(self);
        // The negative result makes sd-bus send the error as the reply. A refused call is neither
        // recorded nor given an id.
        if (server->refuse) return sd_bus_error_set(error, "org.freedesktop.Notifications.Error.Full", "too many");
        const char* app = nullptr;
        std::uint32_t replaces = 0;
        const char* icon = nullptr;
        const char* summary = nullptr;
        const char* body = nullptr;
        char** actions = nullptr;
        std::int32_t timeout = 0;
        // The reads must follow the declared signature "susssasa{sv}i" piece by piece; the hints
        // are skipped only to reach the timeout. The strings point into the message, so Notice
        // copies them.
        if (sd_bus_message_read(m, "susss", &app, &replaces, &icon, &summary, &body) < 0 ||
            sd_bus_message_read_strv(m, &actions) < 0 || sd_bus_message_skip(m, "a{sv}") < 0 ||
            sd_bus_message_read(m, "i", &timeout) < 0)
            return -EINVAL;
        Notice notice{0, app, summary, body, {}, timeout};
        // sd-bus allocates the null-terminated list and its strings for the caller, hence the
        // frees once each is copied.
        for (char** a = actions; a && *a; ++a) {
            notice.actions.emplace_back(*a);
            std::free(*a);
        }
        std::free(actions);
        {
            std::lock_guard lock(server->_mutex);
            // Ids start at 1, since 0 means "replaces nothing" in the protocol. Recording comes
            // before the reply, so a client that knows its id can already be found in Notices().
            notice.id = ++server->_lastId;
            server->_notices.push_back(notice);
        }
        return sd_bus_reply_method_return(m, "u", notice.id);
    }
    static int OnClose(sd_bus_message* m, void* self, sd_bus_error*) {
        auto* server = static_cast<FakeNotificationServer*>(self);
        std::uint32_t id = 0;
        if (sd_bus_message_read(m, "u", &id) < 0) return -EINVAL;
        {
            std::lock_guard lock(server->_mutex);
            server->_closed.push_back(id);
        }
        // Reason 3 is the protocol's code for a notification closed by a CloseNotification call.
        sd_bus_emit_signal(server->_bus, kPath, kInterface, "NotificationClosed", "uu", id, 3u);
        return sd_bus_reply_method_return(m, "");
    }
    static int OnCapabilities(sd_bus_message* m, void*, sd_bus_error*) {
        return sd_bus_reply_method_return(m, "as", 2, "actions", "body");
    }
    static int OnServerInformation(sd_bus_message* m, void*, sd_bus_error*) {
        return sd_bus_reply_method_return(m, "ssss", "fake", "tests", "1", "1.2");
    }

    // sd-bus keeps using this table after registration, so it must outlive the connection. The
    // handlers are static and get the server back through the `self` pointer registered with it.
    static constexpr sd_bus_vtable kVtable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", &OnNotify, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("CloseNotification", "u", "", &OnClose, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("GetCapabilities", "", "as", &OnCapabilities, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("GetServerInformation", "", "ssss", &OnServerInformation, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_SIGNAL("ActionInvoked", "us", 0),
        SD_BUS_SIGNAL("NotificationClosed", "uu", 0),
        SD_BUS_VTABLE_END,
    };

    sd_bus* _bus = nullptr;
    bool _ready = false;
    std::atomic<bool> _stop{false};
    // Guards the three vectors and `_lastId`; mutable so that the const getters can lock it.
    mutable std::mutex _mutex;
    std::vector<Notice> _notices;
    std::vector<std::uint32_t> _closed;
    std::vector<std::pair<std::uint32_t, std::string>> _clicks;
    std::uint32_t _lastId = 0;
    std::thread _thread;
};

}  // namespace test
