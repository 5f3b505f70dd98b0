// The bridge over a private session bus with a stand-in desktop notification service.
#include "notification_fixture.h"

#include "platform/notifications/BringToFront.h"
#include "platform/notifications/NotificationStore.h"
#include "support/FakeNotificationServer.h"
#include "support/PrivateSessionBus.h"

#include <chrono>
#include <thread>

using test::FakeNotificationServer;

namespace {

// The call's answer is a variant, so get_if tests for a bool before std::get reads it. Another
// type then counts as nothing received instead of throwing std::bad_variant_access in the middle
// of a poll.
bool Received(platform::BridgeObject& bridge) {
    const auto result = bridge.Call("hasReceivedNotification", {});
    return std::get_if<bool>(&result) && std::get<bool>(result);
}

// An answer of another type than T becomes T{}, an empty string or 0, so a mismatch shows up as a
// failed comparison in the test and not as an exception.
template <class T>
T Result(platform::BridgeObject& bridge, const char* method) {
    const auto result = bridge.Call(method, {});
    return std::get_if<T>(&result) ? std::get<T>(result) : T{};
}

// Adds a private bus to the base fixture's data folder, clock and log. Each test puts its own
// FakeNotificationServer on that bus, and leaving it out is how the fallback tests get a bus
// without a service.
class DesktopNotificationTest : public NotificationBridgeTest {
protected:
    void SetUp() override {
        NotificationBridgeTest::SetUp();
        ASSERT_FALSE(_bus.Address().empty()) << "dbus-daemon did not start";
        // The request outlives a single bridge and taking it clears it, so one left by an earlier
        // test is dropped here. Otherwise the check after a click could pass without that click.
        platform::TakeBringToFrontRequest();
    }
    // The clock lambda captures this and reads _now at the moment of the call, so a test can move
    // time under a living bridge. The bridge must therefore not outlive the fixture.
    std::unique_ptr<platform::BridgeObject> BusBridge(const std::string& address) {
        return platform::CreateLocalNotificationBridge({.now = [this] { return _now; }, .busAddress = address});
    }
    // Polls the bridge as the game does until a click is reported.
    static bool WaitForClick(platform::BridgeObject& bridge) {
        return FakeNotificationServer::WaitFor([&] { return Received(bridge); });
    }

    test::PrivateSessionBus _bus;
};

TEST_F(DesktopNotificationTest, APostedReminderIsShownAndItsClickReportedOnceWithItsMetadata) {
    FakeNotificationServer server(_bus.Address());
    ASSERT_TRUE(server.Ready());
    auto bridge = BusBridge(_bus.Address());
    Post(*bridge, 0, "Level <7> & more", "Come back", "Tumble", R"({"context":"daily"})");

    ASSERT_TRUE(FakeNotificationServer::WaitFor([&] { return server.Notices().size() == 1; }));
    const auto notice = server.Notices()[0];
    EXPECT_EQ(notice.appName, "Tumbleroo");
    EXPECT_EQ(notice.summary, "Tumble");
    // The body is the subtitle, a line break, then the message with its markup characters escaped:
    // "Level <7> & more" arrives as "Level &lt;7&gt; &amp; more". The title travels separately as
    // the summary.
    EXPECT_EQ(notice.body, "Come back\nLevel &lt;7&gt; &amp; more");
    EXPECT_EQ(notice.actions, (std::vector<std::string>{"default", "Open"}));
    EXPECT_EQ(notice.expireTimeout, -1);
    // Shown, so no longer pending: a restart must not show it again.
    ASSERT_TRUE(FakeNotificationServer::WaitFor([&] {
        // The answer is ignored. Calling the bridge on every poll means the wait does not rely on
        // the store being updated while the bridge is left alone.
        bridge->Call("hasPermissionForNotifications", {});
        return platform::LoadNotificationStore(StorePath()).pending.empty();
    }));
    EXPECT_FALSE(Received(*bridge));

    // Another action than the body's is not a tap.
    server.Click(notice.id, "dismiss-all");
    server.Click(notice.id);
    ASSERT_TRUE(WaitForClick(*bridge));
    EXPECT_EQ(Result<std::string>(*bridge, "getReceivedNotificationMetadata"), R"({"context":"daily"})");
    // The source tells how the reminder came back: 1 for one posted and tapped under the same
    // bridge, 2 for one left by an earlier bridge and then tapped, 0 for one taken as tapped at
    // start.
    EXPECT_EQ(Result<std::int32_t>(*bridge, "getReceivedNotificationSource"), 1);
    EXPECT_TRUE(platform::TakeBringToFrontRequest());
    EXPECT_FALSE(platform::TakeBringToFrontRequest());

    bridge->Call("resetNotificationInfo", {});
    server.Click(notice.id);  // the same one again: already reported
    // There is no event to wait for when nothing should happen, so a fixed pause gives the second
    // click time to arrive.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_FALSE(Received(*bridge));
}

TEST_F(DesktopNotificationTest, CancellingClosesShownRemindersAndDropsThoseNotYetDue) {
    FakeNotificationServer server(_bus.Address());
    ASSERT_TRUE(server.Ready());
    auto bridge = BusBridge(_bus.Address());
    Post(*bridge, 0, "now", "", "A", "{}");
    // The first reminder must be on display before the cancel, because the test needs one shown
    // and one still waiting.
    ASSERT_TRUE(FakeNotificationServer::WaitFor([&] { return server.Notices().size() == 1; }));
    Post(*bridge, 1, "in a second", "", "B", "{}");

    bridge->Call("cancelAllLocalNotifications", {});
    ASSERT_TRUE(FakeNotificationServer::WaitFor([&] { return server.Closed().size() == 1; }));
    EXPECT_EQ(server.Closed()[0], server.Notices()[0].id);
    // Outlasts the one-second delay of "in a second", so a timer that survived the cancel would
    // have added a second notice by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    EXPECT_EQ(server.Notices().size(), 1u);
    EXPECT_TRUE(platform::LoadNotificationStore(StorePath()).pending.empty());
}

TEST_F(DesktopNotificationTest, AReminderDueWhileClosedIsShownAtTheNextStartAndSurvivesTheStartCancel) {
    FakeNotificationServer server(_bus.Address());
    ASSERT_TRUE(server.Ready());
    {
        auto bridge = BusBridge(_bus.Address());
        Post(*bridge, 3600, "missed you", "", "Tumble", R"({"n":1})");
        Post(*bridge, 90000, "tomorrow", "", "Later", R"({"n":2})");
    }
    EXPECT_TRUE(server.Notices().empty());
    // 4000 seconds later the reminder set for 3600 is due and the one set for 90000 is not, so
    // exactly one notice is expected.
    _now += 4000;
    auto bridge = BusBridge(_bus.Address());
    // The service cancels everything right after creating the bridge.
    bridge->Call("cancelAllLocalNotifications", {});
    ASSERT_TRUE(FakeNotificationServer::WaitFor([&] { return server.Notices().size() == 1; }));
    EXPECT_EQ(server.Notices()[0].summary, "Tumble");
    EXPECT_FALSE(Received(*bridge));  // shown, not taken as tapped

    server.Click(server.Notices()[0].id);
    ASSERT_TRUE(WaitForClick(*bridge));
    EXPECT_EQ(Result<std::string>(*bridge, "getReceivedNotificationMetadata"), R"({"n":1})");
    EXPECT_EQ(Result<std::int32_t>(*bridge, "getReceivedNotificationSource"), 2);
    EXPECT_TRUE(server.Closed().empty());
}

TEST_F(DesktopNotificationTest, AReminderTheServiceRefusesIsLoggedOnceAndNotOfferedAgain) {
    FakeNotificationServer server(_bus.Address());
    ASSERT_TRUE(server.Ready());
    server.refuse = true;
    auto bridge = BusBridge(_bus.Address());
    Post(*bridge, 0, "m", "", "Refused", "{}");
    ASSERT_TRUE(FakeNotificationServer::WaitFor([&] {
        bridge->Call("hasPermissionForNotifications", {});
        return _log.Contains("refused");
    }));
    // The poll above may have called the bridge many times by now, so a count of 1 shows that the
    // refused reminder was not offered again on a later call.
    EXPECT_EQ(_log.Count("The notification service refused \"Refused\": too many"), 1);
    EXPECT_TRUE(platform::LoadNotificationStore(StorePath()).pending.empty());
}

// No service on the bus, or no bus at all: the file alone, with today's delivery at start.
class DesktopFallbackTest : public DesktopNotificationTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DesktopFallbackTest, DueRemindersAreTakenAsTappedAtStart) {
    // Both parameters lack a service: true gives a running bus that nobody answers on, false a
    // socket path in the test's own folder where no bus listens.
    const std::string address = GetParam() ? _bus.Address() : "unix:path=" + (_folder / "no-bus").string();
    {
        auto bridge = BusBridge(address);
        Post(*bridge, 10, "first", "", "One", R"({"n":1})");
    }
    // The reminder was due after 10 seconds, so at 30 the second bridge finds it overdue in the
    // file the first one left.
    _now += 30;
    auto bridge = BusBridge(address);
    EXPECT_TRUE(_log.Contains("No desktop notification service"));
    EXPECT_TRUE(Received(*bridge));
    EXPECT_EQ(Result<std::string>(*bridge, "getReceivedNotificationMetadata"), R"({"n":1})");
    EXPECT_EQ(Result<std::int32_t>(*bridge, "getReceivedNotificationSource"), 0);
}

INSTANTIATE_TEST_SUITE_P(Buses, DesktopFallbackTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "BusWithoutService" : "NoBus"; });

}  // namespace
