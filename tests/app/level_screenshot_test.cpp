// A level in progress, drawn headless with the autopilot driving: the track fills the lower
// half, the level's paint colour is on the balls and the ground, and the car is where the
// camera keeps it. Regions and colours only: llvmpipe's pixels differ a little between paths,
// and the UI pass draws on top (so its bands, top and bottom, are left out).
#include "GameProcess.h"
#include "engine/core/AssetRoot.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

struct Hsv {
    float h = 0;  // degrees
    float s = 0;
    float v = 0;
};

Hsv ToHsv(float r, float g, float b) {
    const float high = std::max({r, g, b}), low = std::min({r, g, b}), d = high - low;
    Hsv out{0, high > 0 ? d / high : 0, high};
    if (d <= 0) return out;
    if (high == r) out.h = 60 * std::fmod((g - b) / d + 6, 6.0f);
    else if (high == g) out.h = 60 * ((b - r) / d + 2);
    else out.h = 60 * ((r - g) / d + 4);
    return out;
}

float HueDistance(float a, float b) {
    const float d = std::fabs(a - b);
    return std::min(d, 360 - d);
}

// The paint-ball and splat hues of every colour profile the game may draw.
std::vector<float> ProfileHues() {
    std::ifstream in(std::string(engine::DefaultAssetRoot()) + "/templates/Colors/ColorManager.json");
    const nlohmann::json root = nlohmann::json::parse(in, nullptr, false);
    std::vector<float> hues;
    if (root.is_discarded()) return hues;
    for (const auto& profile : root["children"][0]["children"])
        for (const auto& component : profile["components"])
            for (const char* field : {"paintBallColor", "splatColor"}) {
                const auto& c = component["fields"][field];
                hues.push_back(ToHsv(c[0].get<float>(), c[1].get<float>(), c[2].get<float>()).h);
            }
    return hues;
}

class LevelScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = std::filesystem::temp_directory_path() / ("tumbleroo-level-shot-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
    }
    void TearDown() override { std::filesystem::remove_all(dataDir); }

    std::filesystem::path dataDir;
};

TEST_F(LevelScreenshotTest, ALevelInProgressShowsTrackPaintAndCar) {
    const std::filesystem::path shot = dataDir / "level.png";
    const app_test::GameRun run = app_test::RunGame("--headless --data-dir '" + dataDir.string() +
                                                    "' --accept-terms --autoplay --screenshot '" +
                                                    shot.string() + "' --at 6");
    if (run.Says("No off-screen GL context")) GTEST_SKIP() << "no OpenGL on this machine:\n" << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(run.Says("No material")) << run.output;
    EXPECT_FALSE(run.Says("unknown mesh")) << run.output;

    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(shot.string().c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    ASSERT_EQ(width, 540);
    ASSERT_EQ(height, 960);
    auto at = [&](int x, int y) {
        const unsigned char* p = pixels + (static_cast<std::size_t>(y) * width + x) * 4;
        return ToHsv(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
    };
    const std::vector<float> paintHues = ProfileHues();
    ASSERT_FALSE(paintHues.empty());

    // Below the HUD and above the steering hints.
    constexpr int kTop = 300, kBottom = 740;
    int track = 0, lowerHalf = 0, paint = 0, car = 0;
    for (int y = kTop; y < kBottom; ++y)
        for (int x = 0; x < width; ++x) {
            const Hsv c = at(x, y);
            // The first environment's track: light and pale, a little blue.
            const bool isTrack = c.v > 0.75f && c.s > 0.03f && c.s < 0.35f && c.h > 160 && c.h < 260;
            if (y >= height / 2) {
                ++lowerHalf;
                track += isTrack;
            }
            if (c.s > 0.45f && c.v > 0.35f &&
                std::any_of(paintHues.begin(), paintHues.end(), [&](float h) { return HueDistance(c.h, h) < 12; }))
                ++paint;
            // The car's red body, more saturated than the coral curbs, near the middle.
            if (x > 150 && x < 390 && y > 400 && y < 660 && c.s > 0.7f && c.v > 0.5f && HueDistance(c.h, 350) < 12)
                ++car;
        }
    stbi_image_free(pixels);

    EXPECT_GT(track, lowerHalf * 2 / 5) << "the track should cover much of the lower half";
    EXPECT_GT(paint, 6000) << "paint balls and burst paint in the level's colour";
    EXPECT_GT(car, 400) << "the car's body near the middle of the screen";
}

}  // namespace
