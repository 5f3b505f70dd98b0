/*
 * Exercises two process-wide settings: which preference store callers reach, and the development
 * flag. Both outlive a test, so each test puts back what it changed: the first uninstalls its
 * store and deletes its key from the default one, the second restores the flag it read.
 */
#include "engine/system/BuildInfo.h"
#include "engine/system/MemoryPreferenceStore.h"
#include "engine/system/PreferenceStore.h"

#include <gtest/gtest.h>

namespace {

TEST(PreferencesTest, DefaultIsInMemoryAndAnInstalledStoreReplacesIt) {
    engine::PreferenceStore& fallback = engine::Preferences();
    fallback.SetString("key", "fallback");
    EXPECT_TRUE(fallback.Flush());

    engine::MemoryPreferenceStore installed;
    engine::InstallPreferenceStore(&installed);
    EXPECT_EQ(&engine::Preferences(), &installed);
    EXPECT_EQ(engine::Preferences().GetString("key"), "");
    engine::Preferences().SetString("key", "installed");

    // Uninstalling must come before `installed` goes out of scope, since the engine holds the
    // address of this local.
    engine::InstallPreferenceStore(nullptr);
    EXPECT_EQ(&engine::Preferences(), &fallback);
    EXPECT_EQ(engine::Preferences().GetString("key"), "fallback");
    EXPECT_EQ(installed.GetString("key"), "installed");
    fallback.DeleteKey("key");
    EXPECT_FALSE(fallback.HasKey("key"));
}

TEST(BuildInfoTest, DevelopmentFlagFollowsTheBuildUntilSwitched) {
#ifdef NDEBUG
    EXPECT_FALSE(engine::IsDevelopmentBuild());
#else
    EXPECT_TRUE(engine::IsDevelopmentBuild());
#endif
    const bool original = engine::IsDevelopmentBuild();
    engine::SetDevelopmentBuild(!original);
    EXPECT_EQ(engine::IsDevelopmentBuild(), !original);
    engine::SetDevelopmentBuild(original);
}

}  // namespace
