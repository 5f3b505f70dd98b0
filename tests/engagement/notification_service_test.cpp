/*
 * Exercises the service itself: which calls it sends over the bridge, how a focus loss turns the
 * pending list into posted notifications, how placeholders are filled in and how a tap is polled
 * and reported. Tests that look at the traffic use the fixture's recording bridge and clear its
 * calls between steps, so that each step counts its own. AddService has to come before any use of
 * `bridge`. The last test goes through the desktop bridge on a private session bus instead.
 */
#include "notification_fixture.h"

#include "engine/system/DataFolder.h"
#include "platform/notifications/LocalNotificationBridge.h"
#include "support/CountingAllocator.h"
#include "support/FakeNotificationServer.h"
#include "support/PrivateSessionBus.h"

#include <ostream>

namespace {

using Vantorel::LocalNotificationService;
using Args = std::vector<platform::BridgeArg>;

TEST_F(NotificationTest, TheServiceCreatesItsChannelAndCancelsEarlierNotificationsFirst) {
    AddService();
    // Adding the service is enough for both calls, as no frame has run yet. The order counts as
    // well: the channel is created first, then whatever an earlier run left is cancelled.
    ASSERT_EQ(bridge->calls.size(), 2u);
    EXPECT_EQ(bridge->calls[0].method, "createNotificationChannel");
    EXPECT_EQ(bridge->calls[0].args, (Args{std::string("Reminders"), std::string("Daily reminders")}));
    EXPECT_EQ(bridge->calls[1].method, "cancelAllLocalNotifications");
}

// One API level with the bodies expected there. The numbers in them follow from level 7 at the
// first suspension and level 8 at the second.
struct ApiCase {
    const char* name;
    std::int32_t apiLevel;
    std::string firstBody;
    std::string secondBody;
    std::string firstBodyLater;  // at the next suspension, one level on
};
void PrintTo(const ApiCase& c, std::ostream* os) { *os << c.name; }

class BackgroundCycle : public NotificationTest, public ::testing::WithParamInterface<ApiCase> {};

// Placeholders are filled in when the list is posted, not when it is scheduled. The only pass runs
// at level 7, yet the second suspension posts "Level 8 waits" after `level` has changed, with no
// new pass in between.
TEST_P(BackgroundCycle, SuspendingPostsThePendingListResumingCancelsIt) {
    const ApiCase& c = GetParam();
    // Captures the row by reference; the fixture's destructor clears the source again.
    LocalNotificationService::SetApiLevelSource([&c] { return c.apiLevel; });
    LocalNotificationService& service = AddService();
    service.RegisterDynamicString("[CURRENT_LEVEL]", [this] { return std::to_string(level); });
    service.RegisterDynamicString("[NEXT_LEVEL]", [this] { return std::to_string(level + 1); });
    SetLevel(AddConfig(63, 0));
    level = 7;
    ASSERT_TRUE(NotificationConfig::ScheduleNotifications(NotificationConfig::OnAppStart));
    bridge->calls.clear();

    Focus(false);
    const auto posted = bridge->Calls("createLocalNotification");
    ASSERT_EQ(posted.size(), 2u);
    // id, whole seconds, body, subtitle, title (empty: the configured one), metadata.
    EXPECT_EQ(posted[0].args, (Args{std::int32_t{-1}, std::int32_t{86400}, c.firstBody, std::string("Daily"),
                                    std::string("Tumbleroo"), std::string(R"({"context":"day1"})")}));
    // Argument 2 is the body and argument 4 the title. This reminder has a title of its own, so
    // the service's "Tumbleroo" is not used for it.
    EXPECT_EQ(std::get<std::string>(posted[1].args[2]), c.secondBody);
    EXPECT_EQ(std::get<std::string>(posted[1].args[4]), "Come back");
    EXPECT_EQ(log.Count("App did enter background"), 1);

    bridge->calls.clear();
    Focus(true);
    EXPECT_EQ(bridge->Calls("cancelAllLocalNotifications").size(), 1u);
    // Resuming cancels what was posted and must not post anything itself.
    EXPECT_TRUE(bridge->Calls("createLocalNotification").empty());

    // The list stays: the next suspension posts it again, with the level as it is then.
    level = 8;
    bridge->calls.clear();
    Focus(false);
    ASSERT_EQ(bridge->Calls("createLocalNotification").size(), 2u);
    EXPECT_EQ(std::get<std::string>(bridge->Calls("createLocalNotification")[0].args[2]), c.firstBodyLater);
}

// The two rows sit on either side of the boundary: 23 gets the message with its numbers, 22 the
// fallback. The fallback texts hold no placeholders, so they read the same at level 7 and level 8.
INSTANTIATE_TEST_SUITE_P(ApiLevels, BackgroundCycle,
                         ::testing::Values(ApiCase{"Api23Message", 23, "Level 7 waits", "On to 8", "Level 8 waits"},
                                           ApiCase{"Api22Fallback", 22, "A level waits", "On to the next",
                                                   "A level waits"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NotificationTest, DynamicStringsReplaceEveryOccurrenceInRegistrationOrder) {
    LocalNotificationService& service = AddService();
    service.RegisterDynamicString("[A]", [] { return std::string("[B][B]"); });
    service.RegisterDynamicString("[B]", [] { return std::string("b"); });
    // [A] was registered first, so the text becomes "[B][B] and [B], [B][B]" and the step for [B]
    // then turns it into "bb and b, bb". In the other order the [B]s brought in by [A] would
    // remain.
    EXPECT_EQ(service.ApplyDynamicStrings("[A] and [B], [A]"), "bb and b, bb");
    // Replacing keeps the key's place; removing drops it.
    service.RegisterDynamicString("[B]", [] { return std::string("[A]"); });
    // [B] keeps its second place, so the step for [A] has already passed when [B] yields "[A]",
    // and that text stays. Had [B] moved to the front, the result would be "[B][B]".
    EXPECT_EQ(service.ApplyDynamicStrings("[B]"), "[A]");
    service.UnregisterDynamicString("[A]");
    // With [A] unregistered, its first occurrence is plain text and the second comes from [B].
    EXPECT_EQ(service.ApplyDynamicStrings("[A] [B]"), "[A] [A]");
}

TEST_F(NotificationTest, ATappedNotificationIsReportedOnceWithItsSourceAndMetadata) {
    LocalNotificationService& service = AddService();
    struct Report {
        LocalNotificationService::Source source;
        std::map<std::string, nlohmann::json> metadata;
    };
    std::vector<Report> reports;
    // Copies the fields into `reports`, so the checks do not depend on how long `data` lives.
    service.OnNotificationReceived().Add([&reports](LocalNotificationService::NotificationCallbackData* data) {
        reports.push_back({data->Source(), data->Metadata()});
    });
    bridge->received = true;
    bridge->metadata = R"({"context":"day3","n":2})";
    bridge->source = LocalNotificationService::eOnAwake;

    engine.RunFrame(1.0f / 60.0f);  // the first poll is on the first frame
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].source, LocalNotificationService::eOnAwake);
    EXPECT_EQ(reports[0].metadata.at("context"), "day3");
    EXPECT_EQ(reports[0].metadata.at("n"), 2);
    // The reset after a report is what keeps the same tap from being reported again at the next
    // poll.
    EXPECT_EQ(bridge->Calls("resetNotificationInfo").size(), 1u);

    // The next poll comes 5 s later and finds nothing new.
    for (int i = 0; i < 6 * 60; ++i) engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(bridge->Calls("hasReceivedNotification").size(), 2u);
    EXPECT_EQ(reports.size(), 1u);

    // Metadata that is not a JSON object: reported without it, with one line.
    bridge->received = true;
    bridge->metadata = "[1,2]";
    bridge->source = LocalNotificationService::eWhileRunning;
    // Stops at the second report, and after 300 frames at the latest. That is one full poll
    // interval, so a poll must fall within it.
    for (int i = 0; i < 5 * 60 && reports.size() < 2; ++i) engine.RunFrame(1.0f / 60.0f);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_TRUE(reports[1].metadata.empty());
    EXPECT_EQ(reports[1].source, LocalNotificationService::eWhileRunning);
    EXPECT_EQ(log.Count("not a JSON object"), 1);
}

TEST_F(NotificationTest, PermissionIsAskedOfTheBridgeAndScheduleNoteNamesTheCategory) {
    LocalNotificationService& service = AddService();
    bridge->permission = false;
    EXPECT_FALSE(service.HasPermissionForNotifications());
    // Flipped between the two calls, so an answer remembered from the first one would fail here.
    bridge->permission = true;
    EXPECT_TRUE(service.HasPermissionForNotifications());

    LocalNotificationService::ScheduleNote("streak", "Title", "Sub", "Msg", "Fallback", R"({"k":1})", 90);
    ASSERT_EQ(service.NotesToSchedule().size(), 1u);
    const Vantorel::NotificationData& note = service.NotesToSchedule()[0];
    EXPECT_EQ(note.Category(), "streak");
    EXPECT_EQ(note.PostingDelay().count(), 90.0);
    EXPECT_EQ(note.Metadata(), R"({"k":1})");
    service.ClearNotificationsSchedule();
    EXPECT_TRUE(service.NotesToSchedule().empty());
}

TEST_F(NotificationTest, PollingTheDesktopBridgeAllocatesNothingWhileNothingWasTapped) {
    const std::filesystem::path previousFolder = engine::DataFolder();
    engine::SetDataFolder(_assets.Path());
    test::PrivateSessionBus bus;
    ASSERT_FALSE(bus.Address().empty());
    test::FakeNotificationServer server(bus.Address());
    ASSERT_TRUE(server.Ready());
    {
        // Built directly and not through the registry, so that the service and its bridge end with
        // this block, before the data folder is set back.
        LocalNotificationService service({}, "Tumbleroo", "Reminders", "Daily",
                                         platform::CreateLocalNotificationBridge({.busAddress = bus.Address()}));
        // Makes sure the bridge really uses the bus; without that, a count of zero would say
        // nothing about polling over it.
        ASSERT_TRUE(log.Contains("through the desktop's notification service"));
        service.Update(0.0f);  // the first poll
        test::AllocationScope scope;
        // Each step of 5 seconds is a whole poll interval, so all four updates poll. The first
        // poll is made above, outside the measurement, and may allocate.
        for (int i = 0; i < 4; ++i) service.Update(5.0f);
        EXPECT_EQ(scope.Count(), 0u);
    }
    engine::SetDataFolder(previousFolder);
}

}  // namespace
