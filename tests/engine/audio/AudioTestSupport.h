#pragma once
// Shared by the audio tests: tones made in code, measurements of what the loopback heard.
#include "engine/audio/AudioDevice.h"
#include "engine/audio/PcmData.h"

#include <cmath>
#include <cstddef>
#include <numbers>
#include <span>
#include <vector>

namespace audio_test {

constexpr int kRate = 48000;

// A mono sine; `seconds` long, peak `amplitude` (of full scale).
inline engine::PcmData Tone(double hz, double seconds, double amplitude = 0.5, int rate = kRate) {
    engine::PcmData pcm;
    pcm.channels = 1;
    pcm.sampleRate = rate;
    const auto frames = static_cast<std::size_t>(seconds * rate);
    pcm.samples.resize(frames);
    for (std::size_t i = 0; i < frames; ++i)
        pcm.samples[i] = static_cast<std::int16_t>(
            std::lrint(amplitude * 32767.0 * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate)));
    return pcm;
}

// Root mean square of one channel of interleaved stereo.
inline double Rms(std::span<const float> stereo, int channel = 0) {
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = static_cast<std::size_t>(channel); i < stereo.size(); i += 2, ++n) sum += stereo[i] * stereo[i];
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

inline double Peak(std::span<const float> samples) {
    double peak = 0;
    for (const float s : samples) peak = std::max(peak, static_cast<double>(std::fabs(s)));
    return peak;
}

// Sign changes of the left channel.
inline int ZeroCrossings(std::span<const float> stereo) {
    int crossings = 0;
    for (std::size_t i = 2; i < stereo.size(); i += 2)
        if ((stereo[i - 2] < 0) != (stereo[i] < 0)) ++crossings;
    return crossings;
}

// Renders `frames` and returns a copy of them (the device keeps only its last chunk).
inline std::vector<float> RenderCopy(engine::AudioDevice& device, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames) * engine::AudioDevice::kChannels);
    device.RenderInto(std::span<float>(out));
    return out;
}

inline engine::AudioDeviceConfig Headless() {
    engine::AudioDeviceConfig config;
    config.headless = true;
    config.sampleRate = kRate;
    return config;
}

}  // namespace audio_test
