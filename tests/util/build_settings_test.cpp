// Build settings and their overrides for one run: a key must exist and keep its kind.
#include "support/TemporaryFolder.h"
#include "util/BuildSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Each test gets its own folder with a small config/build.json, and the settings functions are
// pointed at it. That choice outlives the fixture object, so the destructor has to undo it.
class BuildSettingsTest : public ::testing::Test {
protected:
    BuildSettingsTest() {
        std::filesystem::create_directories(folder.Path() / "config");
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the next line points the settings at it.
        std::ofstream(folder.Path() / "config" / "build.json")
            << R"({"_comment": "x", "analytics.url": "https://a.example", "outbox.batch": 30, "outbox.backoff": 1.5,
                  "ads.test": false})";
        util::UseBuildSettingsFrom(folder.Path().string());
    }
    // Runs before the folder member is destroyed, so the settings stop using the folder while it
    // still exists.
    ~BuildSettingsTest() override { util::UseBuildSettingsFrom({}); }
    test::TemporaryFolder folder;
};

// The kind comes from the value in the file: 30 makes outbox.batch a whole number that refuses
// 5.5, while 1.5 lets outbox.backoff take 2 as well.
TEST_F(BuildSettingsTest, AnOverrideKeepsTheKeyAndItsKind) {
    const struct {
        const char* key;
        const char* value;
        bool accepted;
        const char* problem;
    } rows[] = {
        {"analytics.url", "http://127.0.0.1:8080", true, ""},
        {"outbox.batch", "5", true, ""},
        {"outbox.batch", "5.5", false, "'outbox.batch' takes a whole number, not '5.5'"},
        {"outbox.backoff", "2", true, ""},
        {"outbox.backoff", "fast", false, "'outbox.backoff' takes a number, not 'fast'"},
        {"ads.test", "true", true, ""},
        {"ads.test", "1", false, "'ads.test' takes true or false, not '1'"},
        {"no.such", "1", false, "'no.such' is not a build setting"},
        {"_comment", "y", false, "'_comment' is not a build setting"},
    };
    for (const auto& row : rows) {
        // Fresh for each row, so an accepted override is also shown to leave the message empty.
        std::string problem;
        EXPECT_EQ(util::OverrideBuildSetting(row.key, row.value, problem), row.accepted) << row.key << "=" << row.value;
        EXPECT_EQ(problem, row.problem) << row.key << "=" << row.value;
    }
    // The first row's override has survived the refused ones after it; clearing then brings back
    // the file's value.
    EXPECT_EQ(util::BuildSetting("analytics.url"), "http://127.0.0.1:8080");
    util::ClearBuildSettingOverrides();
    EXPECT_EQ(util::BuildSetting("analytics.url"), "https://a.example");
}

}  // namespace
