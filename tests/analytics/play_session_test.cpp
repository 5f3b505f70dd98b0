/*
 * Checks when a play session ends, what is reported about it and what is stored, using a fake UTC
 * clock and simulated frames. Tests move the clock or call the app's background and foreground
 * hooks, then run frames, because a session's end is reported from a frame. The listener is a free
 * function, so its results go into static lists that the fixture empties before each test. Local
 * data in the environment carries the state from one tracker to the next, and a tracker is removed
 * from the registry before another is made.
 */
#include "AnalyticsTestEnvironment.h"

#include "analytics/sessions/PlaySessionTrackingService.h"

#include <gtest/gtest.h>

namespace {

using namespace Vantorel;
using analytics_test::AnalyticsTestEnvironment;
using analytics_test::FakeUtcSeconds;

// The list outlives the single test, since it is a static shared by the whole process; the
// fixture's constructor has to clear it.
std::vector<PlaySession>& Reported() {
    static std::vector<PlaySession> sessions;
    return sessions;
}
// Runs parallel to Reported(): the entry at a given index is the number the tracker gave during
// that report.
std::vector<int>& NumbersSeenDuringReport() {
    static std::vector<int> numbers;
    return numbers;
}
// Finds the tracker through the registry, so a tracker must be registered whenever a session end
// is reported.
void OnSessionEnded(PlaySession& session) {
    Reported().push_back(session);
    NumbersSeenDuringReport().push_back(GetService<PlaySessionTrackingService>()->GetCurrentSessionNumber());
}

class PlaySessionTest : public ::testing::Test {
protected:
    PlaySessionTest() {
        Reported().clear();
        NumbersSeenDuringReport().clear();
    }
    // The registry owns the tracker, so the returned reference is invalid once RemoveService or
    // Restart has run.
    PlaySessionTrackingService& Make() {
        auto& tracker = *env.Registry().AddService(std::make_unique<PlaySessionTrackingService>());
        tracker.AddSessionEndedCallback(&OnSessionEnded);
        return tracker;
    }
    // The app as a player leaves it: saved on the way out, tracker and registry gone.
    void Restart() {
        // Saving comes first because the tracker's record is written during the save; once the
        // tracker is removed, its last values would be missing.
        env.LocalData().SaveData();
        env.Registry().RemoveService<PlaySessionTrackingService>();
    }
    AnalyticsTestEnvironment env;
};

TEST_F(PlaySessionTest, ASessionEndsOnlyAfterMoreThan900SecondsAway) {
    struct Case {
        int away;
        bool ended;
    };
    // The limit itself is tested from both sides: 900 s away continues the session, 901 s ends it.
    for (const Case c : {Case{900, false}, Case{901, true}}) {
        Reported().clear();
        PlaySessionTrackingService& tracker = Make();
        // Compared relative to this value, because the second round may start from what the first
        // one saved.
        const int number = tracker.GetCurrentSessionNumber();
        tracker.OnApplicationDidEnterBackground();
        env.LocalData().SaveData();  // the local data file saves on the way to the background
        FakeUtcSeconds() += c.away;
        tracker.OnApplicationDidEnterForeground();
        env.RunFrames(1);
        EXPECT_EQ(Reported().size(), c.ended ? 1u : 0u) << c.away << " s away";
        EXPECT_EQ(tracker.GetCurrentSessionNumber(), c.ended ? number + 1 : number) << c.away << " s away";
        env.Registry().RemoveService<PlaySessionTrackingService>();
    }
}

TEST_F(PlaySessionTest, AColdStartLongAfterTheLastSaveReportsThatSessionOnTheFirstFrame) {
    PlaySessionTrackingService& first = Make();
    first.AdSeen("MoPub");
    env.RunFrames(120);  // two seconds of play
    Restart();
    // 7200 s, well over the 900 s limit, so the stored session counts as ended.
    FakeUtcSeconds() += 2 * 3600;

    PlaySessionTrackingService& second = Make();
    EXPECT_TRUE(Reported().empty()) << "the report waits for the next frame";
    env.RunFrames(1);
    ASSERT_EQ(Reported().size(), 1u);
    EXPECT_EQ(Reported()[0]._number, 0);
    EXPECT_EQ(Reported()[0]._duration, 2);
    EXPECT_EQ(Reported()[0]._ads_seen, (CountMap{{"MoPub", 1}}));
    // The ended session has number 0, but the tracker has already moved on to 1 when the listener
    // runs.
    EXPECT_EQ(NumbersSeenDuringReport(), std::vector<int>{1}) << "listeners read the new session's number";
    EXPECT_TRUE(second.SessionStats().find("Ads Seen:\n") != std::string::npos) << "the new session starts empty";
}

TEST_F(PlaySessionTest, StoredDurationReloadsRoundedHalvesToEven) {
    // Two halves are needed to pin the rule: rounding up would turn 12.5 into 13, and cutting off
    // would turn 13.5 into 13.
    for (const auto& [stored, reloaded] : {std::pair{12.5, 12}, std::pair{13.5, 14}, std::pair{12.4, 12}}) {
        nlohmann::ordered_json record = {{"count", 3},  {"start", 1}, {"end", 0}, {"duration", stored},
                                         {"startNotificationKind", ""}, {"startNotificationContext", ""},
                                         {"prevTime", 100}};
        // Stored before Make, since the tracker takes over the record when it is created. No frame
        // is run, so the checks see the values as loaded.
        env.LocalData().SetData(PlaySessionTrackingService::kSessionInfoKey, record);
        PlaySessionTrackingService& tracker = Make();
        EXPECT_EQ(tracker.GetCurrentSessionDuration(), reloaded) << stored;
        // The stored prevTime of 100 plus the rounded duration: 112, 114 and 112.
        EXPECT_EQ(tracker.GetTotalSessionDuration(), 100 + reloaded);
        EXPECT_EQ(tracker.GetCurrentSessionNumber(), 3);
        env.Registry().RemoveService<PlaySessionTrackingService>();
    }
}

TEST_F(PlaySessionTest, SavesItsRecordInTheDocumentedOrder) {
    PlaySessionTrackingService& tracker = Make();
    tracker.RegisterProvider("MoPub");
    tracker.AdRequested("MoPub");
    tracker.AdSeenWhy("Interstitial");
    tracker.AdUnfilled();
    env.LocalData().SaveData();
    const nlohmann::ordered_json* record = env.LocalData().GetMap(PlaySessionTrackingService::kSessionInfoKey);
    ASSERT_NE(record, nullptr);
    std::vector<std::string> keys;
    // ordered_json keeps insertion order, so this list shows the order in which the record was
    // written.
    for (auto it = record->begin(); it != record->end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"count", "start", "end", "duration", "startNotificationKind",
                                              "startNotificationContext", "prevTime", "crossPromos", "ads_requested",
                                              "ads_started", "ads_seen", "ads_clicked", "ads_seen_why", "ads_unfilled",
                                              "active_day", "active_day_time", "levels_played"}));
    EXPECT_EQ((*record)["end"], FakeUtcSeconds());
    EXPECT_EQ((*record)["ads_requested"].dump(), R"({"MoPub":1})");
    // Registering a provider already creates its entry with 0, which is why MoPub appears although
    // only "Interstitial" was counted.
    EXPECT_EQ((*record)["ads_seen_why"].dump(), R"({"MoPub":0,"Interstitial":1})");
    EXPECT_EQ((*record)["ads_unfilled"], 1);
    // The fraction is kept in the file; rounding happens on reload.
    EXPECT_TRUE((*record)["duration"].is_number_float());
}

TEST_F(PlaySessionTest, ANotificationMarksTheSessionOnlyInItsFirstTenSeconds) {
    struct Case {
        int frames;
        bool whileRunning;
        std::string kind;
    };
    // At 60 frames a second these are 1 s, which is inside the ten seconds, 11 s, which is too
    // late, and an early one that is ignored because the app was already running.
    for (const Case& c : {Case{60, false, "local"}, Case{11 * 60, false, ""}, Case{1, true, ""}}) {
        PlaySessionTrackingService& tracker = Make();
        env.RunFrames(c.frames);
        tracker.OnNotificationReceived(c.whileRunning, "daily");
        const std::string stats = tracker.SessionStats();
        EXPECT_NE(stats.find("Notification Kind: " + c.kind + "\n"), std::string::npos) << stats;
        EXPECT_NE(stats.find(c.kind.empty() ? "Notification Context: \n" : "Notification Context: daily\n"),
                  std::string::npos);
        env.Registry().RemoveService<PlaySessionTrackingService>();
    }
}

TEST_F(PlaySessionTest, ActiveDaysCountCalendarDaysNotDaysAway) {
    FakeUtcSeconds() = 19'000 * 86400LL + 86400 - 30;  // 30 s before midnight UTC
    PlaySessionTrackingService& tracker = Make();
    env.RunFrames(1);
    EXPECT_EQ(tracker.ActiveDay(), 0);
    // From 30 s before midnight to 30 s after it: only a minute passes, but the calendar day
    // changes.
    FakeUtcSeconds() += 60;
    env.RunFrames(1);
    EXPECT_EQ(tracker.ActiveDay(), 1) << "crossing midnight while playing";
    FakeUtcSeconds() += 5 * 86400;
    env.RunFrames(2);
    // The count rises by one for a new day with play, however many days were skipped, so 1 becomes
    // 2 and not 6.
    EXPECT_EQ(tracker.ActiveDay(), 2) << "five days away count once";
}

TEST_F(PlaySessionTest, RefusesADuplicateListener) {
    PlaySessionTrackingService& tracker = Make();
    // Make has already added this function, so this second call is the duplicate.
    tracker.AddSessionEndedCallback(&OnSessionEnded);
    EXPECT_EQ(env.log.Count("Callback already added! Duplicates aren't allowed"), 1);
}

}  // namespace
