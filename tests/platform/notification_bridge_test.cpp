/*
 * Drives the desktop's notification bridge by method name and checks what it answers, logs and
 * writes to its JSON file. Posting stores a pending entry with an absolute due time; creating a
 * bridge later reads the file, delivers what has fallen due and keeps the first one's details for
 * the caller to query. Tests therefore post with one bridge, move the fixture's clock `_now`
 * forward and create another bridge to play a restart. Bridges share nothing but that file, the
 * clock, the log and the record of calls.
 */
#include "notification_fixture.h"

#include "platform/notifications/NotificationStore.h"

using platform::BridgeResult;

namespace {

// These helpers report a result of the wrong type and return a fallback. They use EXPECT because
// gtest's ASSERT macros work only in functions returning void.
bool AsBool(const BridgeResult& result) {
    const bool* value = std::get_if<bool>(&result);
    EXPECT_NE(value, nullptr);
    return value != nullptr && *value;
}

std::string AsText(const BridgeResult& result) {
    const std::string* value = std::get_if<std::string>(&result);
    EXPECT_NE(value, nullptr);
    return value ? *value : std::string();
}

// The fallback differs from 0, the source the tests expect, so a wrong type cannot pass as a real
// answer.
std::int32_t AsInt(const BridgeResult& result) {
    const std::int32_t* value = std::get_if<std::int32_t>(&result);
    EXPECT_NE(value, nullptr);
    return value ? *value : -99;
}

}  // namespace

TEST_F(NotificationBridgeTest, ArgumentsAreStoredInTheBridgeTableOrder) {
    auto bridge = Bridge();
    // Each text is different, so two arguments stored in each other's place would show.
    Post(*bridge, 3600, "the message", "the subtitle", "the title", R"({"kind":"daily"})");

    const auto json = StoredJson();
    ASSERT_TRUE(json.is_object());
    ASSERT_EQ(json["pending"].size(), 1u);
    // The raw JSON is read here instead of going through the store's loader, which pins the key
    // names: a rename made in both the writer and the loader would still fail.
    const auto& n = json["pending"][0];
    EXPECT_EQ(n["id"], -1);
    // The delay of 3600 is stored as a point in time, so the due moment does not move when a later
    // bridge reads the file.
    EXPECT_EQ(n["due"], _now + 3600);
    EXPECT_EQ(n["message"], "the message");
    EXPECT_EQ(n["subtitle"], "the subtitle");
    EXPECT_EQ(n["title"], "the title");
    EXPECT_EQ(n["metadata"], R"({"kind":"daily"})");
    EXPECT_EQ(_log.Count("Pending notification"), 1);
    EXPECT_TRUE(_log.Contains("the title"));
}

TEST_F(NotificationBridgeTest, EveryCallIsRecordedWithItsArguments) {
    auto bridge = Bridge();
    bridge->Call("createNotificationChannel", {std::string("Reminders"), std::string("Daily reminders")});
    Post(*bridge, 5, "m", "s", "t", "{}");
    bridge->Call("hasReceivedNotification", {});

    const auto& calls = platform::RecordedBridgeCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].className, "LocalNotificationService");
    EXPECT_EQ(calls[0].method, "createNotificationChannel");
    EXPECT_EQ(std::get<std::string>(calls[0].args.at(1)), "Daily reminders");
    EXPECT_EQ(calls[1].method, "createLocalNotification");
    // This has to be fatal, since the lines below index the arguments without a bounds check.
    ASSERT_EQ(calls[1].args.size(), 6u);
    EXPECT_EQ(std::get<std::int32_t>(calls[1].args[1]), 5);
    EXPECT_EQ(std::get<std::string>(calls[1].args[4]), "t");
    EXPECT_EQ(calls[2].method, "hasReceivedNotification");
    EXPECT_EQ(bridge->ClassName(), "LocalNotificationService");
}

TEST_F(NotificationBridgeTest, ArgumentsOfTheWrongShapeAreLoggedAndIgnored) {
    auto bridge = Bridge();
    // Title and delay swapped: a caller bug the desktop must not store as a notification.
    bridge->Call("createLocalNotification", {std::int32_t{-1}, std::string("m"), std::string("s"),
                                             std::string("t"), std::int32_t{60}, std::string("{}")});
    // The call above has the right number of arguments with wrong types, this one too few; each
    // must give its own log line.
    bridge->Call("createNotificationChannel", {std::string("only a name")});

    EXPECT_EQ(_log.Count("createLocalNotification expects"), 1);
    EXPECT_EQ(_log.Count("createNotificationChannel expects"), 1);
    // Neither call may leave anything in the file, yet both appear in the record, which keeps
    // calls whether or not they were accepted.
    EXPECT_TRUE(platform::LoadNotificationStore(StorePath()).pending.empty());
    EXPECT_EQ(platform::RecordedBridgeCalls().size(), 2u);
}

// The inner block destroys the first bridge, so what is found afterwards can only come from the
// file. The clock does not move, so the entry due in 3600 s stays pending and is not delivered to
// the second bridge.
TEST_F(NotificationBridgeTest, NotificationsAndChannelsPersistAcrossBridgeInstances) {
    {
        auto bridge = Bridge();
        bridge->Call("createNotificationChannel", {std::string("Reminders"), std::string("Daily reminders")});
        Post(*bridge, 3600, "come back", "", "Tumble", "{}");
    }
    auto again = Bridge();
    EXPECT_FALSE(AsBool(again->Call("hasReceivedNotification", {})));
    const auto store = platform::LoadNotificationStore(StorePath());
    ASSERT_EQ(store.channels.size(), 1u);
    EXPECT_EQ(store.channels[0].name, "Reminders");
    EXPECT_EQ(store.channels[0].description, "Daily reminders");
    ASSERT_EQ(store.pending.size(), 1u);
    EXPECT_EQ(store.pending[0].message, "come back");
}

// The name identifies a channel: a second call with the same name replaces the description.
TEST_F(NotificationBridgeTest, RecreatingAChannelUpdatesItInsteadOfAddingOne) {
    auto bridge = Bridge();
    bridge->Call("createNotificationChannel", {std::string("Reminders"), std::string("old")});
    bridge->Call("createNotificationChannel", {std::string("Reminders"), std::string("new")});
    const auto store = platform::LoadNotificationStore(StorePath());
    ASSERT_EQ(store.channels.size(), 1u);
    EXPECT_EQ(store.channels[0].description, "new");
}

TEST_F(NotificationBridgeTest, CancelAllEmptiesThePendingList) {
    {
        auto bridge = Bridge();
        Post(*bridge, 10, "a", "", "A", "{}");
        Post(*bridge, 20, "b", "", "B", "{}");
        bridge->Call("cancelAllLocalNotifications", {});
        EXPECT_TRUE(StoredJson()["pending"].empty());
    }
    // Both entries would be long due by now, at 10 and 20 s, so a new bridge would deliver them if
    // cancelling had left them in the file.
    _now += 1000;
    auto later = Bridge();
    EXPECT_FALSE(AsBool(later->Call("hasReceivedNotification", {})));
    EXPECT_EQ(_log.Count("Delivered notification"), 0);
}

TEST_F(NotificationBridgeTest, DueNotificationsAreDeliveredOnceAtStartWithTheFirstOnesMetadata) {
    {
        auto bridge = Bridge();
        Post(*bridge, 10, "first", "", "One", R"({"n":1})");
        Post(*bridge, 20, "second", "", "Two", R"({"n":2})");
        Post(*bridge, 100, "third", "", "Three", R"({"n":3})");
    }
    // At 30 s the entries due at 10 and 20 are delivered and the one at 100 is not. Two are
    // logged, but the bridge reports only the first one's metadata.
    _now += 30;
    auto bridge = Bridge();
    EXPECT_EQ(_log.Count("Delivered notification"), 2);
    EXPECT_TRUE(AsBool(bridge->Call("hasReceivedNotification", {})));
    EXPECT_EQ(AsText(bridge->Call("getReceivedNotificationMetadata", {})), R"({"n":1})");
    EXPECT_EQ(AsInt(bridge->Call("getReceivedNotificationSource", {})), 0);

    // Resetting clears what the bridge reports as received; the pending entry in the file is left
    // alone, as the check below shows.
    bridge->Call("resetNotificationInfo", {});
    EXPECT_FALSE(AsBool(bridge->Call("hasReceivedNotification", {})));
    EXPECT_EQ(AsText(bridge->Call("getReceivedNotificationMetadata", {})), "");

    // Delivered ones are gone; the one not yet due is kept.
    const auto store = platform::LoadNotificationStore(StorePath());
    ASSERT_EQ(store.pending.size(), 1u);
    EXPECT_EQ(store.pending[0].message, "third");

    // Clearing the log makes the count below cover the restart alone. The clock has not moved, so
    // a delivered entry still in the file would be delivered again here.
    _log.Clear();
    auto restarted = Bridge();
    EXPECT_FALSE(AsBool(restarted->Call("hasReceivedNotification", {})));
    EXPECT_EQ(_log.Count("Delivered notification"), 0);
}

// Each temporary bridge checks the clock when it is created. At 59 s the entry is left in place,
// so the next bridge can still deliver it at 60 s: the comparison includes the due time itself.
TEST_F(NotificationBridgeTest, ANotificationIsDueExactlyAtItsDueTime) {
    {
        auto bridge = Bridge();
        Post(*bridge, 60, "m", "", "T", "meta");
    }
    _now += 59;
    EXPECT_FALSE(AsBool(Bridge()->Call("hasReceivedNotification", {})));
    _now += 1;
    EXPECT_TRUE(AsBool(Bridge()->Call("hasReceivedNotification", {})));
}

// The received details are held apart from the pending list, so emptying that list does not touch
// them.
TEST_F(NotificationBridgeTest, ReceivedInfoSurvivesTheCallersCancelAtStart) {
    {
        auto bridge = Bridge();
        Post(*bridge, 1, "m", "", "T", "kept");
    }
    _now += 5;
    auto bridge = Bridge();
    // The game cancels everything right after creating the bridge; the tap is still reported.
    bridge->Call("cancelAllLocalNotifications", {});
    EXPECT_TRUE(AsBool(bridge->Call("hasReceivedNotification", {})));
    EXPECT_EQ(AsText(bridge->Call("getReceivedNotificationMetadata", {})), "kept");
}

// With nothing received, the queries still answer with their usual types, and a reset is harmless
// and returns no value.
TEST_F(NotificationBridgeTest, PermissionIsAlwaysGrantedAndNothingIsReceivedAtFirst) {
    auto bridge = Bridge();
    EXPECT_TRUE(AsBool(bridge->Call("hasPermissionForNotifications", {})));
    EXPECT_FALSE(AsBool(bridge->Call("hasReceivedNotification", {})));
    EXPECT_EQ(AsText(bridge->Call("getReceivedNotificationMetadata", {})), "");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(bridge->Call("resetNotificationInfo", {})));
}

TEST_F(NotificationBridgeTest, ACorruptFileIsLoggedOnceAndTheBridgeStartsEmpty) {
    // The text breaks off in the middle of an object, so it cannot be parsed at all.
    ASSERT_TRUE(engine::WriteTextFileAtomic(StorePath(), "{\"pending\": [ {\"id\": -1, "));
    auto bridge = Bridge();
    EXPECT_EQ(_log.Count("notifications.json"), 1);
    EXPECT_FALSE(AsBool(bridge->Call("hasReceivedNotification", {})));

    // The next change rewrites a valid file.
    Post(*bridge, 10, "m", "", "T", "{}");
    EXPECT_EQ(platform::LoadNotificationStore(StorePath()).pending.size(), 1u);
}

// This file is valid JSON, but its due time is text instead of a number. It gets the same single
// log line as a file that cannot be parsed, and nothing counts as received.
TEST_F(NotificationBridgeTest, AFileOfTheWrongShapeCountsAsCorrupt) {
    ASSERT_TRUE(engine::WriteTextFileAtomic(
        StorePath(), R"({"channels": [], "pending": [{"id": -1, "due": "soon", "message": "m", "subtitle": "",
                        "title": "T", "metadata": "{}"}]})"));
    auto bridge = Bridge();
    EXPECT_EQ(_log.Count("notifications.json"), 1);
    EXPECT_FALSE(AsBool(bridge->Call("hasReceivedNotification", {})));
}

// A missing file is the normal state before the first post, so it must be told apart from a
// damaged one and stay out of the log.
TEST_F(NotificationBridgeTest, NoFileMeansNoNotificationsAndNoComplaint) {
    auto bridge = Bridge();
    EXPECT_FALSE(AsBool(bridge->Call("hasReceivedNotification", {})));
    EXPECT_EQ(_log.Count("notifications.json"), 0);
}
