// Cost of starting sounds: PlaySoundEffect and a few cues over the game's manifest, on the
// loopback device. Each iteration starts one sound and stops it again, so a voice is always
// free and the full path (search, take, start) is measured. Budget: under 5 us each, no
// allocation (the allocation check is in the audio tests).
#include "audio/cues/AudioHelper.h"
#include "audio/service/AudioService.h"
#include "data/PreferencesDataStore.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct CueBench {
    CueBench() {
        engine.RunFrame(1.0f / 60.0f);
        AudioHelper::AddPreferencesDataStore(&preferences);
        AudioHelper::AddAudioService(&audio);
    }
    ~CueBench() { AudioHelper::ResetForTests(); }

    engine::AudioDevice device{engine::AudioDeviceConfig{.headless = true}};
    engine::Engine engine;
    const bool _deviceSet = (engine.SetAudio(&device), true);  // before the service looks for it
    Vantorel::AudioService audio{"Audio"};
    PreferencesDataStore preferences;
};

void BM_PlaySoundEffect(benchmark::State& state) {
    CueBench bench;
    for (auto _ : state) {
        // The last file of the manifest: the longest search.
        const std::int32_t id = bench.audio.PlaySoundEffect("Firework03", 0, false);
        benchmark::DoNotOptimize(id);
        bench.audio.StopSoundEffect(id);
    }
}
BENCHMARK(BM_PlaySoundEffect);

void BM_PlaySoundEffectUnknownName(benchmark::State& state) {
    CueBench bench;
    for (auto _ : state) benchmark::DoNotOptimize(bench.audio.PlaySoundEffect("NoSuchClipAtAll", 0, false));
}
BENCHMARK(BM_PlaySoundEffectUnknownName);

void BM_CueCollectPaint(benchmark::State& state) {
    CueBench bench;
    for (auto _ : state) {
        AudioHelper::PlayCollectPaint();
        bench.audio.StopSoundEffect(300);  // CollectPaint's first voice
    }
}
BENCHMARK(BM_CueCollectPaint);

void BM_CueComboScoreIncrease(benchmark::State& state) {
    CueBench bench;
    for (auto _ : state) {
        AudioHelper::PlayPerfectComboScoreIncrease();
        bench.audio.StopSoundEffect(1300);
    }
}
BENCHMARK(BM_CueComboScoreIncrease);

void BM_CueComboLoopStartStop(benchmark::State& state) {
    CueBench bench;
    for (auto _ : state) {
        AudioHelper::StartGreatComboLoop();
        AudioHelper::StopGreatComboLoop();
    }
}
BENCHMARK(BM_CueComboLoopStartStop);

void BM_CueUpdateCarDrivePitch(benchmark::State& state) {
    CueBench bench;
    AudioHelper::StartCarDriveLoop();
    float speed = 0;
    for (auto _ : state) {
        AudioHelper::UpdateCarDrivePitch(speed);
        speed = speed > 1 ? 0 : speed + 0.01f;
    }
}
BENCHMARK(BM_CueUpdateCarDrivePitch);

void BM_CueFirework(benchmark::State& state) {
    CueBench bench;
    for (auto _ : state) {
        AudioHelper::PlayFirework(3);
        bench.audio.StopSoundEffect(3000);
    }
}
BENCHMARK(BM_CueFirework);

}  // namespace
