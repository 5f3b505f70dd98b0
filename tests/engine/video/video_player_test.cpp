// The player on the real renderer: the clip's frames reach the screen through the image, a
// broken or missing file leaves the still with one log line, and playing allocates nothing.
#include "../render/ui_pass_fixture.h"
#include "VideoFixtures.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/video/VideoPlayer.h"
#include "support/CountingAllocator.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <chrono>
#include <functional>
#include <thread>

namespace ui_pass_test {
namespace {

class VideoPlayerTest : public UiPassTest {
protected:
    engine::VideoPlayer& AddPlayer(const std::filesystem::path& clip) {
        engine::Image& image = AddImage({10, 10, 100, 100}, {1, 1, 1, 1});
        auto& player = image.GetObject().AddComponent<engine::VideoPlayer>();
        player.SetClip(clip.string());
        return player;
    }
    // Frames until `done` or a second of frames has passed. A short pause per frame keeps the
    // game clock near the worker's pace on a loaded machine, so no picture is skipped.
    bool FramesUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 60; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            Frame();
        }
        return done();
    }
    Rgba Centre() { return At(Grab(), 60, 60); }
    int Warnings() const {
        int n = 0;
        for (const auto& entry : log.Entries()) n += entry.level >= engine::LogLevel::Warning ? 1 : 0;
        return n;
    }

    engine::MemoryLogSink log;
};

// The still is named as std::filesystem would name it, without building a path.
TEST(VideoStillPathTest, TheStillIsTheClipWithItsExtensionReplacedAsTheFilesystemDoes) {
    for (const char* clip : {"Videos/Promo.mp4", "Promo", "a.b/c", "a.b/c.d.webm", "dir/.hidden", "dir/.hidden.mp4",
                             "dir/", "name.", "..", "dir/..", ".", "/abs/clip.mp4", ""})
        EXPECT_EQ(engine::VideoPlayer::StillPath(clip), std::filesystem::path(clip).replace_extension(".png").string())
            << clip;
}

TEST_F(VideoPlayerTest, TheClipsFramesReachTheScreenInOrderThroughTheImage) {
    const engine::VideoPlayer& player = AddPlayer(video_test::FixtureFolder() / "colours.mp4");
    EXPECT_EQ(player.TargetImage()->Sprite(), (video_test::FixtureFolder() / "colours.png").string());
    ASSERT_TRUE(FramesUntil([&] { return player.IsShowingVideo(); }));
    EXPECT_TRUE(Near(Centre(), 255, 0, 0, 12)) << Describe(Centre());
    EXPECT_TRUE(Near(At(Grab(), 60, 12), 0, 0, 0, 12)) << "the band is at the bottom: " << Describe(At(Grab(), 60, 12));
    EXPECT_TRUE(FramesUntil([&] { return Near(Centre(), 0, 255, 0, 12); })) << Describe(Centre());
    EXPECT_TRUE(FramesUntil([&] { return Near(Centre(), 0, 0, 255, 12); })) << Describe(Centre());
    EXPECT_TRUE(FramesUntil([&] { return Near(Centre(), 255, 0, 0, 12); })) << "looped: " << Describe(Centre());
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(VideoPlayerTest, ABrokenOrMissingFileKeepsTheStillWithOneLogLine) {
    test::TemporaryFolder folder;
    std::ofstream(folder / "broken.mp4", std::ios::binary) << "ftypisom but nothing else";
    std::filesystem::copy_file(video_test::FixtureFolder() / "colours.png", folder / "broken.png");
    for (const char* name : {"broken.mp4", "missing.mp4"}) {
        SCOPED_TRACE(name);
        log.Clear();
        engine::VideoPlayer& player = AddPlayer(folder / name);
        for (int i = 0; i < 30; ++i) Frame();
        EXPECT_FALSE(player.IsShowingVideo());
        EXPECT_EQ(player.TargetImage()->GpuTexture(), 0u);
        EXPECT_EQ(Warnings(), 1);
        EXPECT_EQ(log.Count("showing its still image"), 1);
        if (std::string(name) == "broken.mp4") {
            EXPECT_TRUE(Near(Centre(), 255, 0, 0, 12)) << "the still is drawn: " << Describe(Centre());
        }
        _engine->Destroy(player.GetObject());
    }
}

TEST_F(VideoPlayerTest, PlayingAllocatesNothingPerFrameAfterWarmUp) {
    const engine::VideoPlayer& player = AddPlayer(video_test::FixtureFolder() / "colours.mp4");
    ASSERT_TRUE(FramesUntil([&] { return player.IsShowingVideo(); }));
    for (int i = 0; i < 30; ++i) Frame();  // a whole loop: every ring slot and the seek back used once
    const test::AllocationScope scope;
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(scope.Count(), 0u) << "main thread and decoding worker together";
    EXPECT_TRUE(player.IsShowingVideo());
}

}  // namespace
}  // namespace ui_pass_test
