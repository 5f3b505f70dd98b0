/*
 * Checks the two player settings, audio and haptics, from loading to saving. The tests put text
 * into the fake store before the first CurrentPlayer() call, since that call loads the record,
 * then read the settings through it. Each toggle is followed to the stored text and the commit
 * count.
 */
#include "PlayerFixture.h"
#include "data/PreferencesDataStore.h"

namespace data_test {
namespace {

using PreferencesTest = PlayerFixture;

TEST_F(PreferencesTest, FirstLaunchTurnsHapticsOnUnlikeAConstructedRecord) {
    const PreferencesDataStore constructed;
    EXPECT_FALSE(constructed.HapticFeedbackEnabled());
    EXPECT_TRUE(constructed.AudioEnabled());

    const PreferencesDataStore& loaded = *CurrentPlayer().Get<PreferencesDataStore>();
    EXPECT_TRUE(loaded.HapticFeedbackEnabled());
    EXPECT_TRUE(loaded.AudioEnabled());
}

// Only "hf" is stored, so "ae" takes its default, which is on.
TEST_F(PreferencesTest, MissingMemberLoadsAsOn) {
    store.SetString("__PreferencesDS__", R"({"hf":false})");
    const PreferencesDataStore& preferences = *CurrentPlayer().Get<PreferencesDataStore>();
    EXPECT_FALSE(preferences.HapticFeedbackEnabled());
    EXPECT_TRUE(preferences.AudioEnabled());
}

TEST_F(PreferencesTest, TogglesSaveEachTime) {
    PreferencesDataStore& preferences = *CurrentPlayer().Get<PreferencesDataStore>();
    preferences.ToggleAudio();
    EXPECT_EQ(store.GetString("__PreferencesDS__"), R"({"hf":true,"ae":false})");
    preferences.ToggleAudio();
    EXPECT_TRUE(preferences.AudioEnabled());
    // Two toggles bring audio back to on but still cost two commits; nothing is batched.
    EXPECT_EQ(store.flushes, 2);
    preferences.ToggleHapticFeedback();
    EXPECT_EQ(store.GetString("__PreferencesDS__"), R"({"hf":false,"ae":true})");
    EXPECT_EQ(store.flushes, 3);
}

TEST_F(PreferencesTest, ResetKeepsBothSettings) {
    PreferencesDataStore& preferences = *CurrentPlayer().Get<PreferencesDataStore>();
    preferences.ToggleAudio();
    preferences.ToggleHapticFeedback();
    // The same reference is read after Reset, so the player must keep the record object as well as
    // its values.
    CurrentPlayer().Reset();
    EXPECT_FALSE(preferences.AudioEnabled());
    EXPECT_FALSE(preferences.HapticFeedbackEnabled());
}

}  // namespace
}  // namespace data_test
