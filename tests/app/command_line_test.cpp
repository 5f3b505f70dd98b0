// The command line's scripting of a run: console commands, build-setting overrides and the
// sound recording, through the real binary.
#include "GameProcess.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the game executable with scripted command lines and judges each run by its exit code, its
// printed output and, for the recording, the file it leaves. Launch puts the headless flag and a
// data directory from the fixture's temporary folder ahead of the caller's arguments. GoogleTest
// builds a new fixture for each test, so launches share a data directory only within one test. The
// autoplay tests that need standard output alone call RunGame directly instead of Launch.
class CommandLineTest : public ::testing::Test {
protected:
    app_test::GameRun Launch(const std::string& arguments) const {
        // The single quotes keep a folder path with spaces in one argument.
        return app_test::RunGame("--headless --data-dir '" + folder.Path().string() + "' " + arguments);
    }
    test::TemporaryFolder folder;
};

TEST_F(CommandLineTest, ConsoleCommandsRunOnceTheGameHasStartedAndAnUnknownOneSaysSo) {
    // The uneven spaces around the semicolons are deliberate input: each command must be
    // recognised whether a space precedes it, follows it or is absent.
    const auto run = Launch("--seconds 1 --accept-terms --development --console 'help; nosuch 1 ;rateusinfo'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Says("rateusinfo - Gets current rate us info")) << "the game scene's commands are registered";
    EXPECT_EQ(run.Count("unknown command 'nosuch'"), 1);
    EXPECT_TRUE(run.Says("Rate Us - \tMin Level requirement")) << "the run goes on past the unknown one";
    // Each executed command is echoed after "> ", and the echo positions give the order. A missing
    // "> help" gives npos, the largest value, so the comparison fails then too.
    EXPECT_LT(run.output.find("> help"), run.output.find("> rateusinfo")) << "in the order given";
}

TEST_F(CommandLineTest, AReleaseBuildHasNoConsole) {
    const auto run = Launch("--seconds 1 --accept-terms --release --console help");
    // The refused option is only a notice, so the run still ends normally.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.Says("No console in a release build; --console ignored"));
    EXPECT_FALSE(run.Says("help - Lists every command"));
}

TEST_F(CommandLineTest, ScriptsWaitForTheTermsAndSaySoOnce) {
    // Without --accept-terms the run stays short of full start-up. Both a press and a console
    // script are given, yet one message must cover the two.
    const auto run = Launch("--seconds 1 --press Win@10 --console help --development");
    EXPECT_EQ(run.Count("wait for the full start-up"), 1) << run.output;
    EXPECT_FALSE(run.Says("help - Lists every command"));
}

TEST_F(CommandLineTest, SettingsAreCheckedAtStart) {
    // A known key lets the run reach its normal stop with code 0. An unknown key and an argument
    // with no equals sign each end with code 2 and their own message.
    const struct {
        const char* setting;
        int exitCode;
        const char* says;
    } rows[] = {
        {"leaderboard.highScoreId=Other", 0, "[App | Stop]"},
        {"no.such.key=1", 2, "Refused --setting no.such.key: 'no.such.key' is not a build setting"},
        {"missingEquals", 2, "Refused --setting missingEquals: expected key=value"},
    };
    for (const auto& row : rows) {
        const auto run = Launch(std::string("--frames 3 --setting ") + row.setting);
        EXPECT_EQ(run.exitCode, row.exitCode) << row.setting << "\n" << run.output;
        EXPECT_TRUE(run.Says(row.says)) << row.setting << "\n" << run.output;
    }
}

TEST_F(CommandLineTest, AudioOutRecordsTheRunsMix) {
    const auto wav = folder.Path() / "mix.wav";
    const auto run = Launch("--seconds 2 --accept-terms --audio-out '" + wav.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Stops here if nothing was recorded, because file_size below throws on a missing file.
    ASSERT_TRUE(std::filesystem::exists(wav));
    // 16-bit stereo: four bytes a frame after the 44-byte header.
    std::ifstream in(wav, std::ios::binary);
    // Filled with zeros first, so a file shorter than the header fails the "RIFF" check instead of
    // leaving stray bytes.
    std::string header(44, '\0');
    in.read(header.data(), 44);
    EXPECT_EQ(header.substr(0, 4), "RIFF");
    // The sample rate is stored low byte first from offset 24. The casts stop a signed char from
    // sign-extending: bytes 0x80 0xBB 0x00 give 128 + 187 * 256 = 48000.
    const auto rate = static_cast<unsigned char>(header[24]) | static_cast<unsigned char>(header[25]) << 8 |
                      static_cast<unsigned char>(header[26]) << 16;
    // At 48000 frames a second, for example, 384000 bytes after the header are 384000 / 192000 =
    // 2.0 seconds.
    const double seconds = static_cast<double>(std::filesystem::file_size(wav) - 44) / (rate * 4.0);
    EXPECT_NEAR(seconds, 2.0, 0.05);
}

TEST_F(CommandLineTest, ABatchRunPrintsOnlyItsReportOnStdout) {
    const auto run = app_test::RunGame("--headless --autoplay --levels 1-2 --data-dir '" + folder.Path().string() + "'", "",
                                       /*stdoutOnly=*/true);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::istringstream lines(run.output);
    std::vector<std::string> printed;
    for (std::string line; std::getline(lines, line);) printed.push_back(line);
    // Two level lines and one summary; a single stray log line on standard output makes the count
    // wrong. It must hold before the lines are indexed below.
    ASSERT_EQ(printed.size(), 3u) << run.output;
    EXPECT_TRUE(printed[0].starts_with("Level   1  won")) << printed[0];
    EXPECT_TRUE(printed[1].starts_with("Level   2  won")) << printed[1];
    EXPECT_TRUE(printed[2].starts_with("Autoplay: 2 of 2 levels won")) << printed[2];
    // getline splits only at '\n', so a status line redrawn with '\r' would still be inside the
    // first entry.
    EXPECT_EQ(printed[0].find('\r'), std::string::npos) << "no status line when stdout is not a terminal";
}

TEST_F(CommandLineTest, TheAutopilotSkillIsReportedAndKeptWithinZeroToOne) {
    const auto run = app_test::RunGame("--headless --autoplay --levels 1-1 --autopilot-skill 0.5 --data-dir '" +
                                           folder.Path().string() + "'", "", /*stdoutOnly=*/true);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("skill 0.50"), std::string::npos) << run.output;
    // One value above the range, one below it and one that is no number; any non-zero exit code
    // counts as a refusal.
    for (const char* bad : {"1.5", "-0.1", "high"})
        EXPECT_NE(Launch(std::string("--autoplay --levels 1-1 --autopilot-skill ") + bad).exitCode, 0) << bad;
}

}  // namespace
