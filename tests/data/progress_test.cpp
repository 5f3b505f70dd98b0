// The progress record over a level's life.
#include "PlayerFixture.h"
#include "data/ProgressDataStore.h"

namespace data_test {
namespace {

class ProgressTest : public PlayerFixture {
protected:
    // Looks the record up on each call, so a test can go on using Progress() after Restart() and
    // reach the current player's record.
    ProgressDataStore& Progress() { return *CurrentPlayer().Get<ProgressDataStore>(); }
};

TEST_F(ProgressTest, ReplayReadsTheLevelJustWon) {
    ProgressDataStore& progress = Progress();
    progress.SetLevelCounter(5);
    // The flag changes only what LevelCounter() returns: 5 is still held and reads as 4, so
    // clearing the flag gives 5 again.
    progress.SetIsReplay(true);
    EXPECT_EQ(progress.LevelCounter(), 4);

    // Winning the replayed level does not advance the counter; the win clears the flag.
    progress.SetIsReplay(false);
    EXPECT_EQ(progress.LevelCounter(), 5);
    EXPECT_EQ(progress.TotalLevelAttempts(), 0);
}

TEST_F(ProgressTest, ReplayFlagSurvivesARestart) {
    Progress().SetLevelCounter(5);
    Progress().SetIsReplay(true);
    // Neither setter saves, so without this call the restart would find no progress. The stored
    // counter is 5 with the flag set, which reads as 4.
    CurrentPlayer().Save();
    Restart();
    EXPECT_EQ(Progress().LevelCounter(), 4);
    EXPECT_TRUE(Progress().IsReplay());
}

TEST_F(ProgressTest, IncreaseLevelCounterAndAttemptsSaveAtOnce) {
    Progress().SetLastScore(40);  // a property write alone does not save
    EXPECT_FALSE(store.HasKey("pds"));

    // Raises the level from 1 to 2 and the total attempts from 0 to 1. The whole record is
    // written, so the pending score of 40 goes out in the same commit.
    Progress().IncreaseLevelCounter();
    EXPECT_EQ(store.flushes, 1);
    EXPECT_EQ(store.GetString("pds"), R"({"lc":2,"ls":40,"la":0,"cl":0,"ir":false,"hs":0,"ta":1})");

    Progress().OnLevelAttempted();
    EXPECT_EQ(store.flushes, 2);
    EXPECT_EQ(store.GetString("pds"), R"({"lc":2,"ls":40,"la":1,"cl":0,"ir":false,"hs":0,"ta":1})");
}

TEST_F(ProgressTest, CountersStopAtTheTop) {
    // All three counters start at the int32 maximum, where one more step would overflow; they have
    // to stay there.
    store.SetString("pds", R"({"lc":2147483647,"la":2147483647,"ta":2147483647})");
    Progress().IncreaseLevelCounter();
    Progress().OnLevelAttempted();
    EXPECT_EQ(Progress().LevelCounter(), 2147483647);
    EXPECT_EQ(Progress().LevelAttempts(), 2147483647);
    EXPECT_EQ(Progress().TotalLevelAttempts(), 2147483647);
}

TEST_F(ProgressTest, MissingMembersKeepTheirDefaults) {
    // The text has no "hs". A missing member is not damage: it takes its default and no load line
    // is logged.
    store.SetString("pds", R"({"lc":3,"ls":10,"la":4,"cl":1,"ir":false,"ta":2})");
    EXPECT_EQ(Progress().HighScore(), 0);
    EXPECT_EQ(Progress().LevelCounter(), 3);
    EXPECT_EQ(Progress().LastScore(), 10);
    EXPECT_EQ(Progress().LevelAttempts(), 4);
    EXPECT_EQ(Progress().CurrentLevelAttempts(), 1);
    EXPECT_EQ(Progress().TotalLevelAttempts(), 2);
    EXPECT_FALSE(log.Contains("[Player | Load]"));
}

TEST_F(ProgressTest, UnsavedResultsAreBackToDefaultsAfterARestart) {
    Progress().SetLastNumberOfResets(3);
    Progress().SetLastLevelOutcome(ProgressDataStore::LevelOutcome::Okay);
    Progress().SetIsNewHighScore(true);
    Progress().SetHighScore(500);
    // This call saves the record and with it the high score of 500. The other three values have no
    // member in the saved text and are lost.
    Progress().OnLevelAttempted();
    Restart();
    EXPECT_EQ(Progress().LastNumberOfResets(), 0);
    EXPECT_EQ(Progress().LastLevelOutcome(), ProgressDataStore::LevelOutcome::Perfect);
    EXPECT_FALSE(Progress().IsNewHighScore());
    EXPECT_EQ(Progress().HighScore(), 500);
}

TEST_F(ProgressTest, ResetKeepsTheRecord) {
    Progress().IncreaseLevelCounter();
    const std::string before = Progress().Save();
    CurrentPlayer().Reset();
    EXPECT_EQ(Progress().Save(), before);
}

TEST(ProgressRecord, EmptyTextLeavesEveryFieldAsItIs) {
    ProgressDataStore progress;
    progress.SetLevelCounter(8);
    progress.SetIsReplay(true);
    EXPECT_TRUE(progress.Load("").valid);
    // The text holds the counter itself, 8, although LevelCounter() would read 7 while the replay
    // flag is set.
    EXPECT_EQ(progress.Save(), R"({"lc":8,"ls":0,"la":0,"cl":0,"ir":true,"hs":0,"ta":0})");
}

}  // namespace
}  // namespace data_test
