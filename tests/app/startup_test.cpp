// Runs the game binary headless, as an unattended player would, over one data folder.
#include "GameProcess.h"
#include "engine/system/SqlitePreferenceStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

using LaunchResult = app_test::GameRun;

// A test may call Launch several times over the same folder, so what one run stores is there for
// the next. The folder is emptied only between tests.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = std::filesystem::temp_directory_path() / ("tumbleroo-startup-" + std::to_string(::getpid()));
        // The folder is removed but not made again: a first start has to work without one.
        std::filesystem::remove_all(dataDir);
    }
    void TearDown() override { std::filesystem::remove_all(dataDir); }

    LaunchResult Launch(const std::string& arguments) const {
        return app_test::RunGame("--headless --data-dir '" + dataDir.string() + "' " + arguments);
    }
    // Opens the database afresh for each call, so it reads what the last finished run left on
    // disk.
    std::string Stored(const std::string& key) const {
        engine::SqlitePreferenceStore store(dataDir / "preferences.db");
        return store.GetString(key);
    }

    std::filesystem::path dataDir;
};

// How often these two log lines occur tells which start-up stages ran, and that neither ran twice.
constexpr const char* kBaseLine = "[AppFoundation | Base Init] Base Application initialised";
constexpr const char* kFullLine = "[AppFoundation | Init] Application initialised";

TEST_F(StartupTest, FirstStartRunsOnlyTheBaseStageUntilTheTermsAreAccepted) {
    const LaunchResult first = Launch("--frames 30");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_EQ(first.Count(kBaseLine), 1) << first.output;
    EXPECT_EQ(first.Count(kFullLine), 0) << first.output;
    EXPECT_EQ(first.Count("the terms gate stays closed"), 0) << "the terms popup shows instead";

    const LaunchResult accepted = Launch("--frames 30 --accept-terms");
    ASSERT_EQ(accepted.exitCode, 0) << accepted.output;
    EXPECT_EQ(accepted.Count(kFullLine), 1) << accepted.output;
    // Only this part of the record is compared; what follows the last separator is left open.
    EXPECT_NE(Stored("__PERMISSION_DS__").find("terms-of-service||1||1.0||"), std::string::npos);

    // No --accept-terms this time, so the full stage can only come from the acceptance stored by
    // the run before.
    const LaunchResult later = Launch("--frames 30");
    ASSERT_EQ(later.exitCode, 0) << later.output;
    EXPECT_EQ(later.Count(kFullLine), 1) << "accepted terms are remembered";
    EXPECT_EQ(later.Count("the terms gate stays closed"), 0);
}

TEST_F(StartupTest, DeveloperPanelDrivesTheFlowAndProgressIsKept) {
    // The presses are scripted, Start ahead of Win, so the level is played without an input
    // device.
    const LaunchResult run = Launch("--frames 40 --accept-terms --development --press Start@10,Win@20");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.Count("[StandardAnalytics | TrackEvent] level_account "), 1) << run.output;
    // Matching single fields of the stored text leaves the rest of it free to change.
    EXPECT_NE(Stored("pds").find("\"lc\":2"), std::string::npos) << Stored("pds");
    EXPECT_NE(Stored("pds").find("\"la\":1"), std::string::npos) << Stored("pds");
    EXPECT_TRUE(std::filesystem::exists(dataDir / "Local.ds")) << "going to the background on exit saves the local data";
    EXPECT_TRUE(std::filesystem::exists(dataDir / "tumbleroo.log"));
}

TEST_F(StartupTest, RejectsBadArguments) {
    // A negative count and an unknown flag must both end in an error exit instead of being
    // ignored.
    EXPECT_NE(Launch("--frames -3").exitCode, 0);
    EXPECT_NE(Launch("--no-such-flag").exitCode, 0);
}

}  // namespace
