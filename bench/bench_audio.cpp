// Mixing cost: 32 voices playing at once through the loopback device, rendered in the chunks
// a 60 fps frame asks for. One iteration mixes one second of audio, so its time in seconds is
// the fraction of one core the mix takes ("core_fraction").
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kVoices = 32;
constexpr int kRate = 48000;
constexpr int kFramesPerTick = kRate / 60;

void BM_MixVoices(benchmark::State& state) {
    engine::AudioDeviceConfig config;
    config.headless = true;
    config.sampleRate = kRate;
    engine::AudioDevice device(config);
    engine::Engine engine;
    // The game's own clips (44.1 kHz, so the mix resamples as it does in play).
    const std::array<const char*, 8> names = {"mus_gameplay", "CarDriveLow", "CarIdle",     "NiceComboLoop",
                                              "CollectPaint", "HitImmovable", "Firework00", "WinScreenFanfare"};
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    for (const char* name : names)
        if (auto clip = engine::AudioClip::LoadResource(device, engine, std::string("Audio/") + name)) clips.push_back(clip);
    if (clips.empty()) {
        state.SkipWithError("no clips under assets/Audio");
        return;
    }
    auto& voices = engine.CreateObject("Voices");
    for (int i = 0; i < kVoices; ++i) {
        auto& source = voices.AddComponent<engine::AudioSource>(device);
        source.SetClip(clips[static_cast<std::size_t>(i) % clips.size()]);
        source.SetLoop(true);
        source.SetVolume(0.5f);
        source.SetPitch(0.8f + 0.025f * static_cast<float>(i));  // every voice resamples
        source.Play();
    }
    std::vector<float> buffer(static_cast<std::size_t>(kFramesPerTick) * engine::AudioDevice::kChannels);
    device.RenderInto(std::span<float>(buffer));
    std::vector<engine::AudioSource*> sources;
    voices.GetComponents(sources);
    for (const engine::AudioSource* source : sources)
        if (!source->IsPlaying()) {
            state.SkipWithError("a voice is not playing");
            return;
        }
    for (auto _ : state) {
        for (int tick = 0; tick < 60; ++tick) device.RenderInto(std::span<float>(buffer));
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["core_fraction"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixVoices)->Unit(benchmark::kMillisecond);

}  // namespace
