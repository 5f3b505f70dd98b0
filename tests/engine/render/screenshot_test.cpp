/*
 * Checks PNG files against pixels read straight from the framebuffer: one test saves a drawn frame
 * and compares the two, the other makes writing and reading fail and counts the log lines.
 */
#include "render_fixture.h"

#include "support/TemporaryFolder.h"

namespace render_test {
namespace {

TEST_F(RenderTest, ScreenshotPngMatchesTheFramebufferTopRowFirst) {
    test::TemporaryFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    AddCamera();
    AddCube({1, 0, 0, 1}, {0, 1.5f, 0}, 0, 1);   // upper half of the screen
    AddCube({0, 1, 0, 1}, {0, -1.5f, 0}, 0, 1);  // lower half
    Frame();
    const std::string path = (folder / "shot.png").string();
    ASSERT_TRUE(_renderer->SaveScreenshot(path));
    const engine::PixelBuffer framebuffer = Grab();
    const engine::PixelBuffer png = engine::ReadPng(path);
    ASSERT_EQ(png.width, kWidth);
    ASSERT_EQ(png.height, kHeight);
    // Row 50 lies in the red cube and row 110 in the green one, so a file stored bottom row first
    // would swap them.
    EXPECT_TRUE(IsReddish(png.Pixel(kWidth / 2, kHeight / 2 - 30))) << Describe(png.Pixel(kWidth / 2, kHeight / 2 - 30));
    EXPECT_TRUE(IsGreenish(png.Pixel(kWidth / 2, kHeight / 2 + 30)));
    // Samples 23 rows by 18 columns across the whole picture.
    for (int y = 0; y < kHeight; y += 7)
        for (int x = 0; x < kWidth; x += 5) {
            const auto a = png.Pixel(x, y);
            ASSERT_TRUE(Near(a, framebuffer.Pixel(x, y)[0], framebuffer.Pixel(x, y)[1], framebuffer.Pixel(x, y)[2], 1))
                << x << "," << y;
        }
}

TEST(ScreenshotFileTest, UnwritablePathOrMissingFileFailsWithALogLine) {
    engine::MemoryLogSink log;
    engine::PixelBuffer image{.width = 2, .height = 2, .rgba = std::vector<std::uint8_t>(16, 255)};
    EXPECT_FALSE(engine::WritePng(image, "/nonexistent-folder/x.png"));
    EXPECT_TRUE(engine::ReadPng("/nonexistent-folder/x.png").Empty());
    // An empty image is refused too, which makes three failures with one line each.
    EXPECT_FALSE(engine::WritePng(engine::PixelBuffer{}, "/tmp/never.png"));
    EXPECT_EQ(log.Entries().size(), 3u);
}

}  // namespace
}  // namespace render_test
