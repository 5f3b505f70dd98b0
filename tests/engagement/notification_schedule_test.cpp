/*
 * Checks when a scheduling pass may replace the service's pending list and what the list holds
 * afterwards. A pass takes a moment, tests it against the configuration's mask and the player's
 * level against the required one, then puts copies of the configured reminders into the service.
 * The tests watch three places: the returned bool, NotesToSchedule() and, after a focus loss, the
 * calls recorded by the bridge. Configuration, service and level function must all be present
 * before a pass can succeed.
 */
#include "notification_fixture.h"
#include "support/CountingAllocator.h"

#include <ostream>

namespace {

using Vantorel::LocalNotificationService;
using Moment = NotificationConfig::ScheduleTimeRestriction;

// The six lowest bits, 1 through 32, so every moment used in these tests passes the mask.
constexpr std::int32_t kAll = 63;

// One row: mask and required level go into the configuration, level and moment into the pass, and
// `scheduled` is the expected answer.
struct ScheduleCase {
    const char* name;
    std::int32_t allowed;
    std::int32_t requiredLevel;
    std::int32_t level;  // what the registered level function returns
    Moment moment;
    bool scheduled;
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of the raw
// bytes of the struct.
void PrintTo(const ScheduleCase& c, std::ostream* os) { *os << c.name; }

class ScheduleTable : public NotificationTest, public ::testing::WithParamInterface<ScheduleCase> {};

// One note is put in the list beforehand, so both outcomes leave a trace: a refused pass leaves
// that note alone, a successful one puts the two configured reminders in its place.
TEST_P(ScheduleTable, APassReplacesThePendingListOnlyWhenEveryConditionHolds) {
    const ScheduleCase& c = GetParam();
    LocalNotificationService& service = AddService();
    NotificationConfig& config = AddConfig(c.allowed, c.requiredLevel);
    SetLevel(config);
    level = c.level;
    LocalNotificationService::ScheduleNote("earlier", "T", "", "m", "f", "{}", 60);

    EXPECT_EQ(NotificationConfig::ScheduleNotifications(c.moment), c.scheduled);
    // Two and not three on success, since the earlier note is replaced and not added to. This is
    // an ASSERT because the next line reads element 0.
    ASSERT_EQ(service.NotesToSchedule().size(), c.scheduled ? 2u : 1u);
    EXPECT_EQ(service.NotesToSchedule()[0].Category(), c.scheduled ? "day1" : "earlier");
}

// The mask is a sum of moment bits. 37 is 32 + 4 + 1, which lets start, suspend and level complete
// through but not resume or session start; 63 & ~32 is 31, which refuses level complete even at
// level 9. The level bound is inclusive: level 2 against a required 2 passes, level 1 does not. A
// mask of 0 refuses at level 50 too.
INSTANTIATE_TEST_SUITE_P(
    Moments, ScheduleTable,
    ::testing::Values(
        ScheduleCase{"StartAllowedLevelReached", kAll, 2, 2, NotificationConfig::OnAppStart, true},
        ScheduleCase{"StartAllowedLevelBelow", kAll, 2, 1, NotificationConfig::OnAppStart, false},
        ScheduleCase{"LevelCompleteAtTheRequiredLevel", 32, 2, 2, NotificationConfig::OnLevelComplete, true},
        ScheduleCase{"LevelCompleteNotAllowed", 63 & ~32, 2, 9, NotificationConfig::OnLevelComplete, false},
        ScheduleCase{"SuspendAmongStartSuspendComplete", 37, 0, 1, NotificationConfig::OnAppSuspend, true},
        ScheduleCase{"ResumeNotAmongThem", 37, 0, 1, NotificationConfig::OnAppResume, false},
        ScheduleCase{"SessionStartNotAmongThem", 37, 0, 1, NotificationConfig::OnSessionStart, false},
        ScheduleCase{"SessionEndAlone", 16, 0, 1, NotificationConfig::OnSessionEnd, true},
        ScheduleCase{"NothingAllowed", 0, 0, 50, NotificationConfig::OnAppStart, false},
        ScheduleCase{"LevelWellAbove", 8, 3, 40, NotificationConfig::OnSessionStart, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NotificationTest, NoPassSucceedsWithoutALevelFunctionAServiceOrAConfiguration) {
    EXPECT_FALSE(NotificationConfig::ScheduleNotifications(NotificationConfig::OnAppStart)) << "no configuration";
    // A required level of 0 is still a bound: the level of -1 that holds before SetLevel lies
    // below it, while the fixture's level 1 meets it.
    NotificationConfig& config = AddConfig(kAll, 0);
    EXPECT_FALSE(NotificationConfig::ScheduleNotifications(NotificationConfig::OnAppStart)) << "no service";
    LocalNotificationService& service = AddService();
    // Until a level function is registered the level is -1.
    EXPECT_FALSE(NotificationConfig::ScheduleNotifications(NotificationConfig::OnAppStart));
    SetLevel(config);
    EXPECT_TRUE(NotificationConfig::ScheduleNotifications(NotificationConfig::OnAppStart));
    EXPECT_EQ(service.NotesToSchedule().size(), 2u);
}

// Two of the four entries are broken in different ways, one with its delay as text and one without
// a fallback message. Each costs only itself, and the rest keep the order of the file, so index 1
// is the fourth entry with its delay of 120.
TEST_F(NotificationTest, TheReminderFileIsReadInOrderAndABrokenEntryIsLeftOutWithOneLine) {
    NotificationConfig& config = AddConfig(kAll, 0, R"({"notifications": [
        {"delayInSeconds": 60, "message": "m", "fallbackmessage": "f", "title": "t", "subtitle": "s",
         "metadata": "{}", "category": "first"},
        {"delayInSeconds": "60", "message": "m", "fallbackmessage": "f", "title": "t", "subtitle": "s",
         "metadata": "{}", "category": "delay as text"},
        {"delayInSeconds": 5, "message": "m", "title": "t", "subtitle": "s", "metadata": "{}", "category": "no fallback"},
        {"delayInSeconds": 120, "message": "m2", "fallbackmessage": "f2", "title": "", "subtitle": "",
         "metadata": "{\"a\":1}", "category": "last"}]})");
    ASSERT_EQ(config.Notifications().size(), 2u);
    EXPECT_EQ(config.Notifications()[0].Category(), "first");
    EXPECT_EQ(config.Notifications()[1].DelayInSeconds(), 120);
    EXPECT_EQ(config.Notifications()[1].FallbackMessage(), "f2");
    EXPECT_EQ(log.Count("2 of the 4 reminders"), 1);

    log.Clear();
    // Writes over the same Reminders.json and adds a second configuration while the first still
    // exists. Text that does not parse gives an empty list and one log line, and the component
    // still becomes the instance.
    NotificationConfig& missing = AddConfig(kAll, 0, "not json");
    EXPECT_TRUE(missing.Notifications().empty());
    EXPECT_EQ(log.Count("[NotificationConfig | OnCreate]"), 1);
    EXPECT_EQ(NotificationConfig::GetInstance(), &missing) << "the newest configuration is the instance";
}

TEST_F(NotificationTest, DevelopmentBuildsPostHoursAsSecondsPlusHalfAMinuteOnEveryPass) {
    engine::SetDevelopmentBuild(true);
    AddService();
    SetLevel(AddConfig(kAll, 0));
    // Three passes show that the shortened delay is not written back: if it were, the second pass
    // would start from 54 instead of 86400 and post another number.
    for (int pass = 0; pass < 3; ++pass) {
        ASSERT_TRUE(NotificationConfig::ScheduleNotifications(NotificationConfig::OnAppSuspend));
        // Drops what was recorded before, so the count of two below belongs to this suspension
        // alone.
        bridge->calls.clear();
        Focus(false);
        const auto posted = bridge->Calls("createLocalNotification");
        ASSERT_EQ(posted.size(), 2u);
        // 86400 s -> 24 + 30; 7200 s -> 2 + 30, the same on every pass.
        EXPECT_EQ(std::get<std::int32_t>(posted[0].args[1]), 54) << "pass " << pass;
        EXPECT_EQ(std::get<std::int32_t>(posted[1].args[1]), 32) << "pass " << pass;
        // Gives the focus back, so that the next round's Focus(false) is a change again.
        Focus(true);
    }
    EXPECT_EQ(log.Count("Logging notification: Come back"), 3);
    EXPECT_EQ(NotificationConfig::GetInstance()->Notifications()[0].PostingDelay().count(), 86400.0)
        << "the configured entry keeps its delay";
}

// Every won level schedules the reminders again: the copies reuse the strings of the last pass.
TEST_F(NotificationTest, APassAfterTheFirstAllocatesNothingAndSchedulesCopiesOfTheConfiguredReminders) {
    LocalNotificationService& service = AddService();
    SetLevel(AddConfig(kAll, 0));
    // The first pass may allocate for its copies, so it runs before the measuring scope opens.
    ASSERT_TRUE(NotificationConfig::ScheduleNotifications(NotificationConfig::OnLevelComplete));
    std::size_t allocations = 0;
    {
        test::AllocationScope scope;
        ASSERT_TRUE(NotificationConfig::ScheduleNotifications(NotificationConfig::OnLevelComplete));
        // Copied out while the scope is alive; the check itself stays outside the measured block.
        allocations = scope.Count();
    }
    EXPECT_EQ(allocations, 0u);
    const auto& configured = NotificationConfig::GetInstance()->Notifications();
    ASSERT_EQ(service.NotesToSchedule().size(), configured.size());
    for (std::size_t i = 0; i < configured.size(); ++i) {
        const Vantorel::NotificationData& note = service.NotesToSchedule()[i];
        EXPECT_EQ(note.Category(), configured[i].Category());
        EXPECT_EQ(note.Message(), configured[i].Message());
        EXPECT_EQ(note.Metadata(), configured[i].Metadata());
        EXPECT_EQ(note.PostingDelay(), configured[i].PostingDelay());
    }
    // A shorter list after a longer one: only the new entries are scheduled.
    service.ClearNotificationsSchedule();
    // The list held two reminders before it was cleared, so a size of 1 shows that nothing from
    // the earlier pass comes through.
    LocalNotificationService::ScheduleNote("only", "T", "", "m", "f", "{}", 60);
    ASSERT_EQ(service.NotesToSchedule().size(), 1u);
    EXPECT_EQ(service.NotesToSchedule()[0].Category(), "only");
}

}  // namespace
