#pragma once
// The folder of the checked-in clips (fixtures/make_fixtures.sh makes them) and small helpers.
#include "engine/video/VideoDecoder.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <thread>

namespace video_test {

std::filesystem::path FixtureFolder();

// colours.mp4: three 32x32 frames at 10 fps, red, green, blue, each over a black bottom band.
inline constexpr int kClipSize = 32;
inline constexpr int kBandRows = 8;

inline std::array<std::uint8_t, 4> PixelOf(const engine::VideoFrameView& frame, int x, int row) {
    const std::uint8_t* p = frame.pixels + (static_cast<std::size_t>(row) * frame.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Waits (at most two seconds) until the worker has decoded `count` frames or stopped.
inline void AwaitDecoded(const engine::VideoDecoder& decoder, std::uint64_t count) {
    for (int i = 0; i < 400 && decoder.DecodedFrames() < count && !decoder.Failed(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace video_test
