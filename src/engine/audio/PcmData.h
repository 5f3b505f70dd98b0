#pragma once
// Decoded audio: interleaved signed 16-bit samples.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct PcmData {
    int channels = 0;    // 1 or 2
    int sampleRate = 0;  // frames per second
    std::vector<std::int16_t> samples;

    std::size_t Frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    double Seconds() const { return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0.0; }
};

}  // namespace engine
