// The whole game through its screens: the autopilot taps the menu, drives, taps through the
// win screen and on to the next level's menu, as a player would; progress survives a relaunch.
#include "GameProcess.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

struct LevelAccount {
    int level = 0;
    int attempts = 0;
    std::string outcome;
};

// The level results the game reports, in the order it reported them.
std::vector<LevelAccount> LevelAccounts(const std::string& output) {
    static const std::regex line(R"re(level_account \{[^\n]*"level_id":(\d+),[^\n]*"outcome":"(\w+)"[^\n]*"attempts":(\d+))re");
    std::vector<LevelAccount> accounts;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
        accounts.push_back({std::stoi((*it)[1]), std::stoi((*it)[3]), (*it)[2]});
    return accounts;
}

TEST(AutoplayFlowTest, LevelsAreWonOneAfterAnotherThroughTheScreensAndProgressIsKept) {
    const test::TemporaryFolder data;
    const std::string run = "--headless --data-dir '" + data.Path().string() + "' --accept-terms --autoplay --seconds ";

    const auto first = app_test::RunGame(run + "70");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const auto played = LevelAccounts(first.output);
    ASSERT_GE(played.size(), 2u) << first.output;
    for (std::size_t i = 0; i < played.size(); ++i) {
        EXPECT_EQ(played[i].level, static_cast<int>(i) + 1);
        EXPECT_EQ(played[i].outcome, "won");
        EXPECT_EQ(played[i].attempts, 1) << "one start per level, from the menu";
    }

    // The win screen plays its presentation and count-up out before the one tap that moves on;
    // a tap during it would only skip it.
    static const std::regex winOrTap(R"re(\[AutoPlayer \| (?:Screen\] (WinScreen)|Tap\] (Hint)))re");
    std::vector<int> hintTapsPerWin;
    for (auto it = std::sregex_iterator(first.output.begin(), first.output.end(), winOrTap); it != std::sregex_iterator(); ++it) {
        if ((*it)[1].matched) hintTapsPerWin.push_back(0);
        else if (!hintTapsPerWin.empty()) ++hintTapsPerWin.back();
    }
    ASSERT_GE(hintTapsPerWin.size(), 2u) << first.output;
    for (const int taps : hintTapsPerWin) EXPECT_EQ(taps, 1);

    const auto second = app_test::RunGame(run + "30");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const auto resumed = LevelAccounts(second.output);
    ASSERT_FALSE(resumed.empty()) << second.output;
    EXPECT_EQ(resumed.front().level, played.back().level + 1) << "the relaunch starts at the next level";
    EXPECT_EQ(resumed.front().outcome, "won");
}

}  // namespace
