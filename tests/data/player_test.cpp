// The player: record registration, one commit per save, the diagnostic dump, the ad switches.
#include "PlayerFixture.h"
#include "data/JsonDatastore.h"
#include "data/ProgressDataStore.h"

#include <memory>

namespace data_test {
namespace {

using PlayerTest = PlayerFixture;

// The saved text has to be in the store before PlayerImpl::CurrentPlayer() is first called,
// because that call creates the player and loads its records. Vantorel::Player::CurrentPlayer()
// creates nothing: it gives null until then and the same pointer afterwards.
TEST_F(PlayerTest, CurrentPlayerIsCreatedOnceAndLoaded) {
    store.SetString("pds", R"({"lc":12})");
    EXPECT_EQ(Vantorel::Player::CurrentPlayer(), nullptr);
    PlayerImpl* first = PlayerImpl::CurrentPlayer();
    EXPECT_EQ(PlayerImpl::CurrentPlayer(), first);
    EXPECT_EQ(Vantorel::Player::CurrentPlayer(), first);
    EXPECT_EQ(first->Get<ProgressDataStore>()->LevelCounter(), 12);
}

TEST_F(PlayerTest, SecondRecordOfATypeIsRefused) {
    PlayerImpl& player = CurrentPlayer();
    ProgressDataStore* first = player.Get<ProgressDataStore>();
    first->SetLevelCounter(3);

    // A refused Add returns the record already registered, so a caller that keeps the result still
    // works on the live data: level 3 here, not the 1 of a new record.
    ProgressDataStore* inUse = player.Add(std::make_unique<ProgressDataStore>());
    EXPECT_EQ(log.Count("Component already registered!"), 1);
    EXPECT_EQ(inUse, first);
    EXPECT_EQ(player.Get<ProgressDataStore>(), first);
    EXPECT_EQ(player.Get<ProgressDataStore>()->LevelCounter(), 3);
}

TEST_F(PlayerTest, SaveWritesEveryRecordInOneCommit) {
    CurrentPlayer().Save();
    EXPECT_EQ(store.flushes, 1);
    EXPECT_FALSE(log.Contains("[Player | Save]"));
}

TEST_F(PlayerTest, FailedCommitIsLogged) {
    store.failFlush = true;
    CurrentPlayer().Save();
    EXPECT_EQ(log.Count("[Player | Save]"), 1);
}

TEST_F(PlayerTest, RawDumpListsEveryRecordInOrder) {
    // An empty bag saves as an empty text, so one member is written to give the jds line something
    // to show.
    CurrentPlayer().Get<Vantorel::JsonDatastore>()->GetData()["k"] = 1;
    EXPECT_EQ(CurrentPlayer().GetRawDataStoreSaveString(),
              "__BANK_DS__ {} \n"
              "pds {\"lc\":1,\"ls\":0,\"la\":0,\"cl\":0,\"ir\":false,\"hs\":0,\"ta\":0} \n"
              "__ABTestDataStore__ {} \n"
              "__PERMISSION_DS__ {} \n"
              "__PreferencesDS__ {\"hf\":true,\"ae\":true} \n"
              "jds {\"k\":1} \n");
}

TEST_F(PlayerTest, AdSwitchesSaveButDoNotPersist) {
    CurrentPlayer().SetMopubBackfill(true);
    CurrentPlayer().SetMopubTestAds(true);
    EXPECT_TRUE(CurrentPlayer().MopubBackfill());
    EXPECT_TRUE(CurrentPlayer().MopubTestAds());
    // Each setter commits by itself, hence two flushes. Neither switch has a member in the saved
    // texts, so a restart turns both off again.
    EXPECT_EQ(store.flushes, 2);

    PlayerImpl& restarted = Restart();
    EXPECT_FALSE(restarted.MopubBackfill());
    EXPECT_FALSE(restarted.MopubTestAds());
}

TEST(JsonBag, EmptyTextAndResetGiveAnEmptyBag) {
    Vantorel::JsonDatastore bag;
    ASSERT_TRUE(bag.Load(R"({"numRates":2})").valid);
    bag.Reset();
    EXPECT_EQ(bag.Save(), "");
    // The bag takes an array as well as an object. Loading empty text then clears what it held,
    // whereas the progress record keeps its fields.
    ASSERT_TRUE(bag.Load("[1]").valid);
    EXPECT_TRUE(bag.Load("").valid);
    EXPECT_TRUE(bag.GetData().is_null());
}

}  // namespace
}  // namespace data_test
