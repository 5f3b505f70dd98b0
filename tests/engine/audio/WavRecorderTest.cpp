// The loopback mix recorded to a WAV file reads back, through the engine's own decoder, as
// what was heard: silence first, then the tone, in both channels.
#include "AudioTestSupport.h"
#include "support/TemporaryFolder.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/WavRecorder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// The iterators yield char, which can't stand for a whole std::uint8_t list element here, so the
// braces pick the vector's range constructor. If the file can't be opened the result is empty, and
// the decoder then reports the problem.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WavRecorderTest, RecordsTheMixAsItWasHeard) {
    test::TemporaryFolder folder;
    engine::AudioDevice device{audio_test::Headless()};
    engine::Engine engine;
    const auto tone = engine::AudioClip::FromPcm(device, "Tone", audio_test::Tone(440, 1.0, 0.8));
    auto& source = engine.CreateObject("Voice").AddComponent<engine::AudioSource>(device);
    source.SetClip(tone);
    {
        // The block ends the recorder's life before the file is read back, so the WAV is finished
        // by then.
        engine::WavRecorder recorder(folder / "mix.wav", device.SampleRate());
        ASSERT_TRUE(recorder.IsRecording());
        ASSERT_TRUE(device.SetTap(&recorder));
        device.Render(4800);  // 0.1 s of silence
        source.Play();
        device.Render(9600);  // 0.2 s of the tone
        // The device is only lent a pointer to the recorder, so the tap is removed before the
        // recorder goes. The render that follows must leave the count at 4800 + 9600 = 14400
        // frames.
        device.SetTap(nullptr);
        device.Render(4800);  // not recorded
        EXPECT_EQ(recorder.FramesWritten(), 14400u);
    }
    engine::PcmData decoded;
    std::string problem;
    ASSERT_TRUE(engine::DecodeWav(ReadBytes(folder / "mix.wav"), decoded, problem)) << problem;
    const engine::PcmData* pcm = &decoded;
    EXPECT_EQ(pcm->channels, 2);
    EXPECT_EQ(pcm->sampleRate, device.SampleRate());
    ASSERT_EQ(pcm->samples.size(), 14400u * 2);
    std::vector<float> heard(pcm->samples.begin(), pcm->samples.end());
    for (float& s : heard) s /= 32768.0f;
    // Offsets count interleaved values, two per frame: the first 9600 are the 4800 silent frames.
    // Another 2048 skip 1024 frames at the start of the tone, where the gain may still be rising.
    // Keep the offsets even, or left and right swap in the per-channel measurements.
    const std::span<const float> all(heard);
    EXPECT_EQ(audio_test::Peak(all.first(9600)), 0.0) << "silent before the tone";
    const auto toneHeard = all.subspan(9600 + 2048);
    EXPECT_GT(audio_test::Rms(toneHeard, 0), 0.2);
    EXPECT_NEAR(audio_test::Rms(toneHeard, 0), audio_test::Rms(toneHeard, 1), 1e-3) << "centred";
}

TEST(WavRecorderTest, AnUnwritablePathSaysSoOnceAndRecordsNothing) {
    engine::MemoryLogSink log;
    engine::WavRecorder recorder("/nonexistent-folder/mix.wav", 48000);
    EXPECT_FALSE(recorder.IsRecording());
    const std::vector<float> chunk(512, 0.5f);
    // Called directly, as the device would call it for a tap. With no file open the chunk is
    // ignored, and it must not add a second line to the one logged for the failed open.
    recorder.OnMixed(chunk, 48000);
    EXPECT_EQ(recorder.FramesWritten(), 0u);
    EXPECT_EQ(log.Count("[Audio | WavRecorder] cannot write"), 1);
}

}  // namespace
