// `tumbleroo --headless --screenshot FILE --at SECONDS` draws off-screen and writes a PNG.
#include "GameProcess.h"

#include <gtest/gtest.h>

#include <stb_image.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

using Outcome = app_test::GameRun;

// Tests run the game through Launch and judge it from outside: by its exit code, its printed
// output and the files it leaves in the data folder.
class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's folder.
        // Tests within one process share the path, so SetUp empties it for each of them.
        dataDir = std::filesystem::temp_directory_path() / ("tumbleroo-shot-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
    }
    void TearDown() override { std::filesystem::remove_all(dataDir); }

    // `arguments` goes in as it stands, so callers put quotes around their own paths.
    // `environment` holds NAME=value pairs separated by spaces, and `headless` is false only for
    // the windowed test.
    Outcome Launch(const std::string& arguments, const std::string& environment = "", bool headless = true) const {
        return app_test::RunGame(std::string(headless ? "--headless" : "") + " --data-dir '" + dataDir.string() + "' " +
                                     arguments,
                                 environment);
    }

    std::filesystem::path dataDir;
};

// The drawing tests skip when the output holds this text; the test that breaks the video driver on
// purpose requires it.
constexpr const char* kNoContext = "No off-screen GL context";

struct SizeCase {
    const char* arguments;
    int width, height;
};

TEST_F(ScreenshotTest, WritesAPngOfTheRequestedSize) {
    // The first row names no size and so pins the default of 540 by 960; the others ask for a
    // smaller portrait and a landscape picture.
    const SizeCase cases[] = {
        {"--at 0.5", 540, 960},
        {"--at 0 --width 270 --height 480", 270, 480},
        {"--at 1.5 --width 300 --height 200", 300, 200},
    };
    for (const SizeCase& c : cases) {
        const std::filesystem::path shot = dataDir / "shot.png";
        // The cases share one file name. Without this, the picture of the case before could
        // satisfy the existence check.
        std::filesystem::remove(shot);
        const Outcome run = Launch("--screenshot '" + shot.string() + "' " + c.arguments);
        // This has to come before the exit code check, because a run without a GL context also
        // exits with an error.
        if (run.Says(kNoContext)) GTEST_SKIP() << "no OpenGL on this machine:\n" << run.output;
        ASSERT_EQ(run.exitCode, 0) << c.arguments << "\n" << run.output;
        ASSERT_TRUE(std::filesystem::exists(shot)) << c.arguments;
        int width = 0, height = 0, channels = 0;
        // The 4 asks for four bytes per pixel whatever the file stores, so the alpha of pixel i is
        // at i * 4 + 3.
        unsigned char* pixels = stbi_load(shot.string().c_str(), &width, &height, &channels, 4);
        ASSERT_NE(pixels, nullptr) << c.arguments << ": " << stbi_failure_reason();
        EXPECT_EQ(width, c.width) << c.arguments;
        EXPECT_EQ(height, c.height) << c.arguments;
        // Opaque everywhere: the frame was cleared and drawn, not left undefined.
        bool opaque = true;
        for (int i = 0; i < width * height; ++i) opaque = opaque && pixels[i * 4 + 3] == 255;
        EXPECT_TRUE(opaque) << c.arguments;
        stbi_image_free(pixels);
    }
}

TEST_F(ScreenshotTest, IsTakenAtTheRequestedGameTime) {
    const Outcome run = Launch("--screenshot '" + (dataDir / "late.png").string() + "' --at 2");
    if (run.Says(kNoContext)) GTEST_SKIP() << "no OpenGL on this machine";
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The frame number pins the step of game time: 2 seconds at 60 frames per second is frame 120.
    EXPECT_TRUE(run.Says("at 2.00 game seconds (frame 120)")) << run.output;
}

TEST_F(ScreenshotTest, WithoutAGlContextSaysSoAndFails) {
    const std::filesystem::path shot = dataDir / "never.png";
    // SDL knows no driver of this name, so the failure is reached even on a machine that has
    // OpenGL.
    const Outcome run = Launch("--screenshot '" + shot.string() + "' --at 0", "SDL_VIDEODRIVER=no-such-driver");
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Says(kNoContext)) << run.output;
    EXPECT_FALSE(std::filesystem::exists(shot));
}

TEST_F(ScreenshotTest, EndingBeforeTheShotIsAnError) {
    const std::filesystem::path shot = dataDir / "early.png";
    // Ten frames are about 0.17 s of game time, so the run ends long before the shot is due at 5
    // s.
    const Outcome run = Launch("--frames 10 --screenshot '" + shot.string() + "' --at 5");
    if (run.Says(kNoContext)) GTEST_SKIP() << "no OpenGL on this machine";
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_FALSE(std::filesystem::exists(shot));
}

// The windowed path, on SDL's off-screen driver standing in for a display.
TEST_F(ScreenshotTest, WindowedDevelopmentRunShowsTheDeveloperPanel) {
    const std::filesystem::path shot = dataDir / "window.png";
    const Outcome run = Launch("--development --accept-terms --screenshot '" + shot.string() + "' --at 1",
                               "DISPLAY=:0 SDL_VIDEODRIVER=offscreen", false);
    // The windowed run reports its failure in other words than the off-screen one, so kNoContext
    // would not match here.
    if (run.Says("No window")) GTEST_SKIP() << "no OpenGL on this machine:\n" << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Says("First frame presented") || run.Says("Saved")) << run.output;
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(shot.string().c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr) << run.output;
    // The "Flow" panel opens at the top-left; its buttons are ImGui's blue.
    int blue = 0;
    // The scan covers the top-left 80 by 140 pixels and is also bounded by the picture, so a small
    // image is not read past its end.
    for (int y = 0; y < 140 && y < height; ++y)
        for (int x = 0; x < 80 && x < width; ++x) {
            const unsigned char* px = pixels + (static_cast<std::size_t>(y) * width + x) * 4;
            // The comparison adds 0 or 1. Red 40 with blue 100 counts; a grey of 100 in each
            // channel does not, because blue must exceed red by more than 40.
            blue += px[2] > 90 && px[2] > px[0] + 40;
        }
    stbi_image_free(pixels);
    // At most 80 * 140 = 11200 pixels can count, so 300 asks for under 3% of the corner.
    EXPECT_GT(blue, 300) << "buttons of the developer panel in the top-left corner";
}

TEST_F(ScreenshotTest, AtNeedsAScreenshot) { EXPECT_NE(Launch("--at 3").exitCode, 0); }

}  // namespace
