// The four screens as drawn by the real game: regions and colours with tolerance, at 540 x 960.
// Text sits on dark veils or edge gradients, so near-white pixels in a band are the screen's
// own text whatever the level behind it looks like.
#include "GameProcess.h"

#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

// Runs the game as a separate process, loads the screenshot it wrote and counts the pixels in
// fixed bands that pass a colour test. Capture joins the steps: it clears old output, runs the
// game to a given time and hands back a Shot, or null when there is nothing to measure. The tests
// then compare counts with loose limits, so small drawing differences do not matter, but moving or
// recolouring an element means changing its band or colour here.
struct Rgb {
    int r, g, b;
};
using PixelTest = std::function<bool(Rgb)>;

bool White(Rgb c) { return c.r >= 230 && c.g >= 230 && c.b >= 230; }
// Compares channel by channel, not by overall distance: gold at tolerance 40 accepts red from 215,
// green 159 to 239 and blue 1 to 81. The lambda copies its arguments because it outlives this
// call.
PixelTest Near(Rgb want, int tolerance = 40) {
    return [=](Rgb c) {
        return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
               std::abs(c.b - want.b) <= tolerance;
    };
}
PixelTest Bright(int atLeast) {
    return [=](Rgb c) { return c.r >= atLeast && c.g >= atLeast && c.b >= atLeast; };
}

constexpr Rgb kGold{255, 199, 41};
constexpr Rgb kGreatBlue{64, 184, 255};
constexpr Rgb kGoodGreen{97, 219, 92};
// At most 31 away from kGoodGreen in any channel, so Near at its default tolerance cannot tell the
// two apart; they are looked for on different screens.
constexpr Rgb kRetryGreen{66, 209, 107};

struct Band {
    int x0, y0, x1, y1;  // pixels, top row 0, end exclusive
};

// Owns the decoded picture. Call Loaded before Count, which reads the pixels without checking the
// pointer or the band's bounds.
class Shot {
public:
    explicit Shot(const std::filesystem::path& file) {
        int channels = 0;
        // Asking for 3 channels gives packed RGB whatever the file holds, which the stride in
        // Count relies on.
        _pixels.reset(stbi_load(file.string().c_str(), &_width, &_height, &channels, 3));
    }
    // The bands are absolute pixels, so a picture of another size is refused.
    bool Loaded() const { return _pixels != nullptr && _width == 540 && _height == 960; }
    int Count(Band band, const PixelTest& test) const {
        int n = 0;
        for (int y = band.y0; y < band.y1; ++y)
            for (int x = band.x0; x < band.x1; ++x) {
                // Rows follow each other without padding: pixel (100, 95) starts at byte (95 * 540
                // + 100) * 3 = 154200.
                const unsigned char* p = _pixels.get() + (static_cast<std::size_t>(y) * _width + x) * 3;
                n += test({p[0], p[1], p[2]});
            }
        return n;
    }

private:
    struct Free {
        void operator()(unsigned char* p) const { stbi_image_free(p); }
    };
    std::unique_ptr<unsigned char, Free> _pixels;
    int _width = 0, _height = 0;
};

class ScreenLookTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folders.
        dataDir = std::filesystem::temp_directory_path() / ("tumbleroo-look-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
    }
    void TearDown() override { std::filesystem::remove_all(dataDir); }

    // Runs a fresh game to `seconds` (pressing developer buttons first) and loads its frame.
    std::unique_ptr<Shot> Capture(const std::string& presses, double seconds, const std::string& extra = "") {
        const std::filesystem::path file = dataDir / "look.png";
        // Without this, a run that writes no picture would be judged by the previous one.
        std::filesystem::remove(file);
        // Saved progress would change what is drawn, such as the level number in the menu.
        std::filesystem::remove_all(dataDir / "data");
        const std::string arguments = "--headless --accept-terms --data-dir '" + (dataDir / "data").string() +
                                      "' --screenshot '" + file.string() + "' --at " + std::to_string(seconds) +
                                      (presses.empty() ? "" : " --press " + presses) + " " + extra;
        run = app_test::RunGame(arguments);
        // Null without a recorded failure, so the caller skips. The other null return comes after
        // a failed expectation, and the test then still counts as failed.
        if (run.Says("No off-screen GL context")) return nullptr;
        auto shot = std::make_unique<Shot>(file);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(shot->Loaded()) << run.output;
        EXPECT_FALSE(run.Says("[ScreenManager || LoadScreen] Failed")) << run.output;
        return shot->Loaded() ? std::move(shot) : nullptr;
    }

    std::filesystem::path dataDir;
    // Kept after Capture returns so that a test can print the game's output even when it got no
    // Shot.
    app_test::GameRun run;
};

TEST_F(ScreenLookTest, MenuShowsTheGameNameTheLevelTitleAndTheTapPrompt) {
    const auto shot = Capture("", 1.5);
    if (!shot) GTEST_SKIP() << "no OpenGL on this machine, or the frame failed:\n" << run.output;
    EXPECT_GT(shot->Count({100, 95, 440, 145}, Near(kGold)), 500) << "gold game name at the top";
    EXPECT_GT(shot->Count({60, 150, 480, 260}, White), 1500) << "big white \"Level 1\" below it";
    EXPECT_GT(shot->Count({60, 765, 480, 835}, White), 900) << "\"TAP TO START\" near the bottom";
}

TEST_F(ScreenLookTest, MenuContentKeepsInsideANotchedPhonesSafeArea) {
    // The notch preset insets 48 pixels at the top and 34 at the bottom.
    const auto shot = Capture("", 1.5, "--safe-area notch");
    if (!shot) GTEST_SKIP() << "no OpenGL on this machine, or the frame failed:\n" << run.output;
    // The same band starts the title in the plain menu test. With the 48-pixel inset the text must
    // have left it, so the title's band below is 50 lower, and the prompt's is 35 higher for the
    // inset of 34.
    EXPECT_LT(shot->Count({60, 150, 480, 200}, White), 50) << "the title moved down with the top inset";
    EXPECT_GT(shot->Count({60, 200, 480, 310}, White), 1500) << "\"Level 1\" below the notch";
    EXPECT_GT(shot->Count({60, 730, 480, 800}, White), 900) << "\"TAP TO START\" above the home indicator";
}

TEST_F(ScreenLookTest, InGameDisplayShowsTheLevelCirclesScoreAndSteeringHints) {
    const auto shot = Capture("Start@30", 2.0);
    if (!shot) GTEST_SKIP() << "no OpenGL on this machine, or the frame failed:\n" << run.output;
    // Both circle bands are 60 by 60, or 3600 pixels. This circle is filled and needs 1500 white
    // ones; the next has only a white rim, so 400 will do.
    EXPECT_GT(shot->Count({111, 25, 171, 85}, White), 1500) << "white current-level circle left of the bar";
    EXPECT_GT(shot->Count({369, 25, 429, 85}, White), 400) << "white-rimmed next-level circle right of the bar";
    EXPECT_GT(shot->Count({200, 100, 340, 170}, White), 300) << "the running score under the bar";
    // Each steering hint: a white hand on a dark pad, whatever the ground behind.
    for (const Band pad : {Band{72, 797, 197, 922}, Band{342, 797, 467, 922}}) {
        // A lower threshold than White, so that light grey parts of the hand count too.
        EXPECT_GT(shot->Count(pad, Bright(190)), 1000) << "hand at x " << pad.x0;
        EXPECT_GT(shot->Count(pad, [](Rgb c) { return c.r <= 110 && c.g <= 110 && c.b <= 110; }), 2500)
            << "pad at x " << pad.x0;
    }
}

TEST_F(ScreenLookTest, WinScreenShowsTheHeaderTheCountedScoreAndOnlyTheLevelsRating) {
    // The developer win without driving is a perfect level with a score of 0.
    // After the confetti (of every colour) has settled.
    const auto shot = Capture("Start@10,Win@60", 7.5);
    if (!shot) GTEST_SKIP() << "no OpenGL on this machine, or the frame failed:\n" << run.output;
    EXPECT_GT(shot->Count({40, 130, 500, 200}, Near(kGold)), 1500) << "gold \"LEVEL COMPLETE!\"";
    const Band rating{100, 270, 440, 470};
    EXPECT_GT(shot->Count(rating, Near(kGold)), 3000) << "three gold stars and \"PERFECT!\"";
    // The upper limits catch another rating drawn along with the earned one, while a few stray
    // pixels may pass.
    EXPECT_LT(shot->Count(rating, Near(kGreatBlue)), 20) << "no great-rating element";
    EXPECT_LT(shot->Count(rating, Near(kGoodGreen)), 20) << "no good-rating element";
    EXPECT_GT(shot->Count({180, 545, 360, 645}, White), 300) << "the counted-up score in its panel";
    EXPECT_GT(shot->Count({60, 735, 480, 785}, White), 600) << "\"TAP TO CONTINUE\"";
}

TEST_F(ScreenLookTest, LoseScreenShowsItsArtTheScoreAndARetryButton) {
    const auto shot = Capture("Start@10,Lost@60", 3.0);
    if (!shot) GTEST_SKIP() << "no OpenGL on this machine, or the frame failed:\n" << run.output;
    EXPECT_GT(shot->Count({180, 290, 360, 460}, Near(kGold)), 4000) << "the broken gold star on its splat";
    EXPECT_GT(shot->Count({100, 505, 440, 585}, White), 600) << "\"Score: 0\"";
    // The band holds 300 * 80 = 24000 pixels, so a third of it must be button green.
    EXPECT_GT(shot->Count({120, 660, 420, 740}, Near(kRetryGreen)), 8000) << "the green retry button";
}

}  // namespace
