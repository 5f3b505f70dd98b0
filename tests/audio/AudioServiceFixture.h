#pragma once
// An audio service over a manifest and clips written for one test: a loopback device (so
// what is heard can be measured), an engine whose asset root is a temporary folder, and
// helpers to write tones as WAV files and to measure the mix.
#include "audio/service/AudioService.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "support/TemporaryFolder.h"
#include "support/WavBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <span>
#include <string>
#include <vector>

namespace audio_test {

constexpr int kRate = 48000;
constexpr float kFrame = 1.0f / 60.0f;

// A mono 16-bit WAV of a sine at `hz`, `seconds` long, peak half of full scale.
inline void WriteToneWav(const std::filesystem::path& file, double hz, double seconds) {
    const auto frames = static_cast<std::uint32_t>(seconds * kRate);
    WavLayout layout;
    layout.rate = kRate;
    layout.data.reserve(static_cast<std::size_t>(frames) * 2);
    for (std::uint32_t i = 0; i < frames; ++i)
        PutU16(layout.data, static_cast<std::uint16_t>(static_cast<std::int16_t>(
                                std::lrint(0.5 * 32767.0 * std::sin(2.0 * std::numbers::pi * hz * i / kRate)))));
    const std::vector<std::uint8_t> bytes = MakeWav(layout);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

inline double Rms(std::span<const float> stereo) {
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = 0; i < stereo.size(); i += 2, ++n) sum += stereo[i] * stereo[i];
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

inline int ZeroCrossings(std::span<const float> stereo) {
    int crossings = 0;
    for (std::size_t i = 2; i < stereo.size(); i += 2)
        if ((stereo[i - 2] < 0) != (stereo[i] < 0)) ++crossings;
    return crossings;
}

class AudioServiceFixture : public ::testing::Test {
protected:
    static constexpr int kChunk = 4800;  // 0.1 s

    AudioServiceFixture() { std::filesystem::create_directories(assets / "Audio"); }
    ~AudioServiceFixture() override {
        service.reset();  // before the engine that holds its voices
        engine.reset();
    }

    void WriteManifest(const std::string& json) { std::ofstream(assets / "Audio" / "AudioManifest.json") << json; }
    void WriteClip(const std::string& name, double hz = 440, double seconds = 0.5) {
        WriteToneWav(assets / "Audio" / (name + ".wav"), hz, seconds);
    }
    // Makes the engine and the service over what has been written.
    Vantorel::AudioService& Start(const std::string& folder = "Audio") {
        engine::EngineConfig config;
        config.assetRoot = assets.Path().string();
        engine = std::make_unique<engine::Engine>(config);
        engine->SetAudio(&device);  // mixed by hand: no frame hook
        engine->RunFrame(kFrame);  // a frame time for fades to step by
        service = std::make_unique<Vantorel::AudioService>(folder);
        return *service;
    }
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) engine->RunFrame(kFrame);
    }
    engine::AudioSource& Voice(std::int32_t id) {
        engine::AudioSource* voice = service->FindVoice(id);
        EXPECT_NE(voice, nullptr) << "id " << id;
        return *voice;
    }
    // Loudness of the next 0.1 s, after the mixer's short gain ramp.
    double HeardRms() {
        device.Render(1024);
        device.Render(kChunk);
        return Rms(device.LastRendered());
    }
    int HeardCrossings() {
        device.Render(1024);
        device.Render(kChunk);
        return ZeroCrossings(device.LastRendered());
    }

    engine::MemoryLogSink log;
    engine::AudioDevice device{engine::AudioDeviceConfig{.headless = true, .sampleRate = kRate}};
    test::TemporaryFolder assets;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<Vantorel::AudioService> service;
};

}  // namespace audio_test
