// The decoder on known clips: colours in order, stored bottom row first, looping on with
// growing times; and files that cannot be played.
#include "VideoFixtures.h"

#include "engine/video/VideoDecoder.h"
#include "support/CountingAllocator.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace video_test {
namespace {

// `seconds` is the playing time asked for and `time` the start of the frame that should answer it.
struct Expected {
    double seconds;
    int r, g, b;
    double time;
};

// Colours may drift by up to 12 per channel, as lossy video does not return them exactly, but
// alpha must be fully opaque.
bool Near(std::array<std::uint8_t, 4> px, int r, int g, int b) {
    return std::abs(px[0] - r) <= 12 && std::abs(px[1] - g) <= 12 && std::abs(px[2] - b) <= 12 && px[3] == 255;
}

// Plays colours.mp4 from its start through its first loop.
void ExpectTheClipInOrder(engine::VideoDecoder& decoder) {
    // A frame holds until the next one starts: 0.05 still gives the frame of 0.0, and 0.25 gives
    // that of 0.2. The clip lasts 0.3 seconds, so red returns at 0.31 with time 0.3, not 0.
    const Expected steps[] = {
        {0.00, 255, 0, 0, 0.0}, {0.05, 255, 0, 0, 0.0}, {0.11, 0, 255, 0, 0.1}, {0.25, 0, 0, 255, 0.2},
        {0.31, 255, 0, 0, 0.3}, {0.42, 0, 255, 0, 0.4}, {0.51, 0, 0, 255, 0.5}, {0.61, 255, 0, 0, 0.6},
    };
    std::uint64_t lastSerial = 0;
    for (const Expected& step : steps) {
        SCOPED_TRACE(step.seconds);
        // This is the number of frames decoded once the wanted one is ready, its index plus one,
        // with a half added against rounding down. For time 0.3 it is 4.5, cut to 4: three frames
        // of the first pass and one of the second.
        AwaitDecoded(decoder, static_cast<std::uint64_t>(step.time * 10 + 1.5));
        const engine::VideoFrameView* frame = decoder.FrameAt(step.seconds);
        // A fatal assertion returns from this helper only, and the calling test carries on.
        ASSERT_NE(frame, nullptr) << decoder.Problem();
        EXPECT_NEAR(frame->time, step.time, 1e-6);
        // Rows count from the bottom, so row 31 is the top of the picture and rows 0 to 7 are the
        // black band. The last check reads row 10, a little clear of the edge where the colours
        // may blend.
        EXPECT_TRUE(Near(PixelOf(*frame, 16, kClipSize - 1), step.r, step.g, step.b)) << "the top row";
        EXPECT_TRUE(Near(PixelOf(*frame, 16, 0), 0, 0, 0)) << "the bottom row comes first";
        EXPECT_TRUE(Near(PixelOf(*frame, 3, kBandRows + 2), step.r, step.g, step.b)) << "just above the band";
        // Asking at 0.00 and 0.05 gives the same frame twice, so the serial may repeat but never
        // go back.
        EXPECT_GE(frame->serial, lastSerial);
        lastSerial = frame->serial;
    }
    EXPECT_FALSE(decoder.Failed());
}

TEST(VideoDecoderTest, GivesTheClipsFramesInOrderBottomRowFirstAndLoops) {
    std::string problem;
    auto decoder = engine::VideoDecoder::Open((FixtureFolder() / "colours.mp4").string(), problem);
    ASSERT_NE(decoder, nullptr) << problem;
    EXPECT_EQ(decoder->Width(), kClipSize);
    EXPECT_EQ(decoder->Height(), kClipSize);
    ExpectTheClipInOrder(*decoder);
}

// A closed decoder is kept and opened again: it starts from the clip's beginning at the new
// size, after a file it could not open too, and reopening the same clip allocates nothing.
TEST(VideoDecoderTest, AKeptDecoderOpenedAgainPlaysLikeANewOne) {
    const std::string clip = (FixtureFolder() / "colours.mp4").string();
    std::string problem;
    auto first = engine::VideoDecoder::Open(clip, problem);
    ASSERT_NE(first, nullptr) << problem;
    // The ring is full before any frame is taken, so the worker has gone as far as it can without
    // the reader.
    AwaitDecoded(*first, engine::VideoDecoder::kRingFrames);
    first->FrameAt(0.25);  // the worker decodes on into the second pass
    // Showing 0.25 passes the frames of 0.0 and 0.1, which frees room for the two further frames
    // awaited here.
    AwaitDecoded(*first, engine::VideoDecoder::kRingFrames + 2);
    // Releasing the pointer puts the decoder among the kept ones, as the count below shows. It has
    // to happen before the next Open for that call to have one to reuse.
    first.reset();
    EXPECT_GE(engine::VideoDecoder::KeptCount(), 1u);

    EXPECT_EQ(engine::VideoDecoder::Open(clip + ".absent", problem), nullptr);
    EXPECT_NE(problem.find("cannot be opened"), std::string::npos) << problem;

    problem.clear();
    auto scaled = engine::VideoDecoder::Open(clip, problem, 64, 16);
    ASSERT_NE(scaled, nullptr) << problem;
    AwaitDecoded(*scaled, 1);
    const engine::VideoFrameView* frame = scaled->FrameAt(0);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->width, 64);
    EXPECT_EQ(frame->height, 16);
    // The earlier use had decoded into its second pass, so time 0 shows that nothing of that
    // position is left.
    EXPECT_NEAR(frame->time, 0, 1e-6);
    // Row 15 is the top of 16 rows. The band shrinks with the picture, from 8 rows of 32 to 4 of
    // 16.
    EXPECT_TRUE(Near(PixelOf(*frame, 40, 15), 255, 0, 0));
    scaled.reset();

    engine::VideoDecoder::Pointer again;
    const std::size_t before = test::ThreadAllocationCount();
    // Without a size the clip's own 32x32 applies again, so the 64x16 of the last use must not
    // stick; the pixel checks that follow depend on it.
    again = engine::VideoDecoder::Open(clip, problem);
    ASSERT_NE(again, nullptr) << problem;
    AwaitDecoded(*again, 1);
    again->FrameAt(0);
    EXPECT_EQ(test::ThreadAllocationCount() - before, 0u) << "the same clip opened in a kept decoder";
    ExpectTheClipInOrder(*again);
}

TEST(VideoDecoderTest, ScalesToTheAskedSize) {
    std::string problem;
    auto decoder = engine::VideoDecoder::Open((FixtureFolder() / "colours.mp4").string(), problem, 64, 16);
    ASSERT_NE(decoder, nullptr) << problem;
    AwaitDecoded(*decoder, 1);
    const engine::VideoFrameView* frame = decoder->FrameAt(0);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->width, 64);
    EXPECT_EQ(frame->height, 16);
    EXPECT_TRUE(Near(PixelOf(*frame, 40, 15), 255, 0, 0));
}

TEST(VideoDecoderTest, FilesThatCannotBePlayedSayWhy) {
    test::TemporaryFolder folder;
    const auto write = [&](const char* name, const std::string& bytes) {
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before its path is returned.
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return (folder / name).string();
    };
    std::ifstream clip(FixtureFolder() / "colours.mp4", std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(clip)), std::istreambuf_iterator<char>());
    // An absent clip would read as an empty string, and the damaged copies made from it would then
    // prove nothing.
    ASSERT_GT(good.size(), 1000u);
    // The index stays, the pictures are cut or overwritten: it opens but gives nothing.
    std::string scrambled = good;
    // The second half becomes a fixed pattern, the index times 7 cut to one byte, so the damage is
    // the same on every run.
    for (std::size_t i = good.size() / 2; i < good.size(); ++i) scrambled[i] = static_cast<char>(i * 7);

    std::string problem;
    EXPECT_EQ(engine::VideoDecoder::Open((folder / "absent.mp4").string(), problem), nullptr);
    EXPECT_NE(problem.find("cannot be opened"), std::string::npos) << problem;
    problem.clear();
    EXPECT_EQ(engine::VideoDecoder::Open(write("text.mp4", "this is not a video at all\n"), problem), nullptr);
    EXPECT_FALSE(problem.empty());

    for (const std::string& path : {write("cut.mp4", good.substr(0, good.size() * 3 / 4)), write("scrambled.mp4", scrambled)}) {
        SCOPED_TRACE(path);
        problem.clear();
        auto decoder = engine::VideoDecoder::Open(path, problem);
        // Damage may be noticed at once or only while decoding. Refusing to open is accepted too,
        // provided that a reason is given.
        if (decoder == nullptr) {
            EXPECT_FALSE(problem.empty());
            continue;
        }
        // Whatever it gives, it never hands out a frame it could not decode, and it ends.
        for (int i = 0; i < 400 && !decoder->Failed(); ++i) {
            // The asked time moves on by one frame length per round, so the reader keeps freeing
            // room and the worker keeps meeting new data.
            decoder->FrameAt(i * 0.1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (decoder->Failed()) {
            // After a failure even a time far past the decoded frames must give null, not the last
            // good picture.
            EXPECT_EQ(decoder->FrameAt(100), nullptr);
            EXPECT_FALSE(decoder->Problem().empty());
        }
    }
}

}  // namespace
}  // namespace video_test
