// Ads in the shipped game, headless, with the desktop's test ad network: the autopilot plays
// through the screens, the interstitials come at the paced moments and the autoplayer closes
// them as a player would; screenshots show the banner over the menu and the creatives.
#include "GameProcess.h"
#include "engine/core/AssetRoot.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stb_image.h>

#include <filesystem>
#include <fstream>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What the log says happened, in order: levels won, interstitials and banner shows.
struct AdStory {
    std::vector<int> levelsWon;
    std::vector<int> attempts;  // of each level won
    std::vector<int> interstitialAfterLevel;  // the level whose win screen or next menu showed it
    int interstitialEnds = 0;                  // its two completions: shown, then dismissed
    int bannerShownAfterLevel = -1;
};

AdStory ReadStory(const std::string& output) {
    static const std::regex level(R"re(level_account \{[^\n]*"level_id":(\d+),[^\n]*"outcome":"won"[^\n]*"attempts":(\d+))re");
    AdStory story;
    std::istringstream lines(output);
    int lastLevel = 0;
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, level)) {
            lastLevel = std::stoi(match[1]);
            story.levelsWon.push_back(lastLevel);
            story.attempts.push_back(std::stoi(match[2]));
        } else if (line.find("Mopub: Trying to show interstitial") != std::string::npos) {
            story.interstitialAfterLevel.push_back(lastLevel);
        } else if (line.find("Mopub: finishing showing interstitial: ") != std::string::npos) {
            ++story.interstitialEnds;
        } else if (line.find("MoPub: showing banner Ad") != std::string::npos && story.bannerShownAfterLevel < 0) {
            story.bannerShownAfterLevel = lastLevel;
        }
    }
    return story;
}

std::vector<int> Range(int first, int last) {
    std::vector<int> levels;
    for (int i = first; i <= last; ++i) levels.push_back(i);
    return levels;
}

TEST(AdFlowTest, InterstitialsComeAtThePacedMomentsAndThePlayGoesOnAfterEach) {
    const test::TemporaryFolder data;
    const std::string run = "--headless --data-dir '" + data.Path().string() + "' --accept-terms --autoplay --seconds ";

    // A fresh install: the banner from the second attempt on, the first interstitial once 5
    // attempts and 3 levels this launch are reached, none again within its 30 s time-out
    // (a headless run plays many times faster than the wall clock the time-out is measured on).
    const auto first = app_test::RunGame(run + "215");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    AdStory story = ReadStory(first.output);
    ASSERT_GE(story.levelsWon.size(), 8u) << first.output;
    story.levelsWon.resize(8);
    EXPECT_EQ(story.levelsWon, Range(1, 8));
    story.attempts.resize(8);
    EXPECT_EQ(story.attempts, std::vector<int>(8, 1)) << "closing the ad starts nothing by itself";
    EXPECT_EQ(story.interstitialAfterLevel, std::vector<int>{5});
    EXPECT_EQ(story.interstitialEnds, 2) << "it appeared and the autoplayer closed it";
    EXPECT_EQ(story.bannerShownAfterLevel, 2);
    EXPECT_TRUE(first.Says("[AdManager | PreloadAds] Starting preload"));
    EXPECT_FALSE(first.Says("No play-session tracking in this build")) << "the play sessions count the ads";

    // The next launch: pacing starts afresh, so the first interstitial waits for 3 levels.
    const auto second = app_test::RunGame(run + "110");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const AdStory next = ReadStory(second.output);
    ASSERT_GE(next.levelsWon.size(), 3u) << second.output;
    const int start = next.levelsWon.front();
    EXPECT_GT(start, 8);
    ASSERT_FALSE(next.interstitialAfterLevel.empty()) << second.output;
    EXPECT_EQ(next.interstitialAfterLevel.front(), start + 2);
    EXPECT_EQ(next.bannerShownAfterLevel, 0) << "the banner shows at once, before the first level";
}

// The colour of the pixel `fromTop` pixels below the top, at `x`, of a PNG; empty when unreadable.
std::vector<int> Pixel(const std::string& path, int x, int fromTop) {
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (!pixels || x >= width || fromTop >= height) return {};
    const unsigned char* p = pixels + (fromTop * width + x) * 3;
    std::vector<int> rgb{p[0], p[1], p[2]};
    stbi_image_free(pixels);
    return rgb;
}

bool Near(const std::vector<int>& rgb, std::vector<int> expected) {
    if (rgb.size() != 3) return false;
    for (int i = 0; i < 3; ++i)
        if (std::abs(rgb[i] - expected[i]) > 12) return false;
    return true;
}

TEST(AdFlowTest, ScreenshotsShowTheBannerOverTheMenuAndTheFullScreenCreatives) {
    const test::TemporaryFolder data;
    const std::string base = "--headless --development --data-dir '" + data.Path().string() + "' ";
    // Two attempts, for the banner.
    const auto played = app_test::RunGame(base + "--accept-terms --autoplay --seconds 40");
    ASSERT_EQ(played.exitCode, 0) << played.output;

    struct Shot {
        const char* name;
        const char* arguments;
        int x, fromTop;
        std::vector<int> rgb;
    };
    const Shot shots[] = {
        {"banner", "--at 7", 130, 25, {41, 115, 217}},  // the test banner, top centre, beside its label
        {"interstitial", "--press Interstitial@300 --at 7", 270, 700, {23, 51, 97}},         // covers the screen
        {"rewarded", "--press 'Rewarded video@300' --at 9", 100, 960 / 2 + 70, {255, 204, 51}},  // the progress bar
    };
    for (const Shot& shot : shots) {
        const std::string path = (data.Path() / (std::string(shot.name) + ".png")).string();
        const auto run = app_test::RunGame(base + "--screenshot '" + path + "' " + shot.arguments);
        if (run.Says("No off-screen GL context")) GTEST_SKIP() << "no OpenGL on this machine:\n" << run.output;
        ASSERT_EQ(run.exitCode, 0) << shot.name << "\n" << run.output;
        const std::vector<int> rgb = Pixel(path, shot.x, shot.fromTop);
        EXPECT_TRUE(Near(rgb, shot.rgb)) << shot.name << ": " << (rgb.size() == 3 ? std::to_string(rgb[0]) + "," +
                                                                   std::to_string(rgb[1]) + "," + std::to_string(rgb[2])
                                                                                 : "unreadable");
    }
}

// The ads put their banner at the top centre; every screen's safe area must give way there.
TEST(AdFlowTest, EveryShippedScreenKeepsItsContentClearOfTheTopBanner) {
    for (const char* id : {"MenuScreen", "GameScreen", "WinScreen", "LoseScreen"}) {
        std::ifstream file(std::filesystem::path(engine::DefaultAssetRoot()) / "Screens" / (std::string(id) + ".json"));
        const nlohmann::json screen = nlohmann::json::parse(file, nullptr, false);
        ASSERT_TRUE(screen.is_object()) << id;
        int helpers = 0;
        for (const auto& component : screen.value("components", nlohmann::json::array()))
            if (component.value("type", "") == "CanvasHelper") {
                ++helpers;
                EXPECT_TRUE(component["fields"].value("_reactToBanner", false)) << id;
                EXPECT_TRUE(component["fields"].value("_bannerPositionedAtTop", false)) << id;
            }
        EXPECT_EQ(helpers, 1) << id;
    }
}

}  // namespace
