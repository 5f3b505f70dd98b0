/*
 * Exercises the audio device without sound hardware: it opens in loopback mode and the tests pull
 * the mix out of it themselves. Rendering is driven either by direct Render and RenderInto calls
 * or, once the device is attached, by the engine's frames. Results are read from LastRendered or a
 * copied buffer and judged by size, level or exact equality. Several tests destroy the device and
 * the engine in different orders, since each can outlive the other.
 */
#include "AudioTestSupport.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

using audio_test::Headless;
using audio_test::RenderCopy;
using audio_test::Rms;

TEST(AudioDevice, HeadlessOpensLoopbackQuietly) {
    engine::MemoryLogSink log;
    const engine::AudioDevice device(Headless());
    EXPECT_TRUE(device.IsOpen());
    EXPECT_TRUE(device.IsLoopback());
    EXPECT_EQ(device.SampleRate(), audio_test::kRate);
    // The fallback line is for a device that was wanted and missing, not for headless runs.
    EXPECT_FALSE(log.Contains("no sound device"));
}

TEST(AudioDevice, AttachedItIsItsEngineDeviceUntilOneOfThemGoes) {
    // Declared before the engine so that it is destroyed after it. The two devices cover both
    // orders: `first` goes while the engine lives on, `outliving` stays when the engine goes.
    engine::AudioDevice outliving(Headless());
    {
        engine::Engine engine;
        {
            engine::AudioDevice first(Headless());
            first.AttachTo(engine);
            EXPECT_EQ(engine.Audio(), &first);
        }
        // Destroying the attached device has to clear the engine's pointer to it, or callers of
        // Audio() would reach a dead object.
        EXPECT_EQ(engine.Audio(), nullptr);
        engine.RunFrame(0.1f);  // the gone device's hook does nothing
        outliving.AttachTo(engine);
        EXPECT_EQ(engine.Audio(), &outliving);
    }
    outliving.Render(100);  // outlives the engine it served
    EXPECT_EQ(outliving.LastRendered().size(), 200u);
}

TEST(AudioDevice, RendersSilenceWithNothingPlaying) {
    engine::AudioDevice device(Headless());
    device.Render(1000);
    // Two floats per frame, left and right, so 1000 frames give 2000 values.
    ASSERT_EQ(device.LastRendered().size(), 2000u);
    EXPECT_EQ(audio_test::Peak(device.LastRendered()), 0.0);
}

TEST(AudioDevice, LongRendersKeepTheirLastChunk) {
    engine::AudioDeviceConfig config = Headless();
    config.chunkFrames = 256;
    engine::AudioDevice device(config);
    // A render longer than chunkFrames is mixed in pieces, and LastRendered keeps just the final
    // one. Use RenderInto, or a larger chunk, when the whole output is needed.
    device.Render(1000);  // 256 + 256 + 256 + 232
    EXPECT_EQ(device.LastRendered().size(), 2u * 232u);
}

TEST(AudioDevice, Int16LoopbackHearsATone) {
    engine::AudioDeviceConfig config = Headless();
    config.format = engine::LoopbackFormat::Int16;
    engine::AudioDevice device(config);
    engine::Engine engine;
    auto& source = engine.CreateObject("Voice").AddComponent<engine::AudioSource>(device);
    source.SetClip(engine::AudioClip::FromPcm(device, "tone", audio_test::Tone(440, 1)));
    source.Play();
    device.Render(4800);
    // LastRendered gives floats even though this loopback mixes 16-bit integers, so the same level
    // measurement works for both formats.
    EXPECT_GT(Rms(device.LastRendered()), 0.05);

    std::vector<float> wrongType(64);
    // RenderInto accepts only a buffer of the loopback's own sample type. For the other type it
    // returns false.
    EXPECT_FALSE(device.RenderInto(std::span<float>(wrongType)));
    std::vector<std::int16_t> shorts(64);
    EXPECT_TRUE(device.RenderInto(std::span<std::int16_t>(shorts)));
}

TEST(AudioDevice, MixingIsTheSameEveryRun) {
    // Each run builds its own device and engine, so no mixer state carries over. The engine is
    // declared after the device and thus destroyed first, taking the source with it while the
    // device still exists.
    auto run = [] {
        engine::AudioDevice device(Headless());
        engine::Engine engine;
        auto& source = engine.CreateObject("Voice").AddComponent<engine::AudioSource>(device);
        source.SetClip(engine::AudioClip::FromPcm(device, "tone", audio_test::Tone(523.25, 0.5)));
        source.SetPitch(1.37f);
        source.SetVolume(0.8f);
        source.Play();
        return RenderCopy(device, 12000);
    };
    const std::vector<float> first = run();
    // Guards the comparison below, which two silent buffers would also pass. The floats are
    // compared exactly, with no tolerance.
    EXPECT_GT(Rms(first), 0.05);
    EXPECT_EQ(first, run());
}

TEST(AudioDevice, EngineFramesRenderTheirTimeWorthOfSamples) {
    engine::AudioDeviceConfig config = Headless();
    // LastRendered is used to count the frames rendered, which works only if a frame's mix isn't
    // split into chunks. The longest frame here, 1/7 s, needs about 6857 of the 48000 allowed.
    config.chunkFrames = 48000;  // a whole frame fits in one chunk
    engine::AudioDevice device(config);
    engine::Engine engine;
    device.AttachTo(engine);
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(device.LastRendered().size(), 2u * 800u);
    // 48000 / 7 frames a second is not whole: the fractions carry, so seven frames make 1 s.
    std::size_t total = 0;
    // One frame is worth 48000 / 7 = 6857.14 samples. Rounding down every time would give 47999
    // after seven frames, and with longer runs the sound would fall ever further behind game time.
    for (int i = 0; i < 7; ++i) {
        engine.RunFrame(1.0f / 7.0f);
        total += device.LastRendered().size() / 2;
    }
    EXPECT_NEAR(static_cast<double>(total), 48000.0, 1.0);
}

TEST(AudioDevice, FrameHookOutlivesTheDevice) {
    engine::Engine engine;
    {
        engine::AudioDevice device(Headless());
        device.AttachTo(engine);
    }
    engine.RunFrame(1.0f / 60.0f);  // must not touch the gone device (the sanitizer build checks)
    EXPECT_EQ(engine.GetTime().FrameCount(), 1u);
}

TEST(AudioDevice, ListenerGainScalesTheMix) {
    engine::AudioDevice device(Headless());
    engine::Engine engine;
    auto& source = engine.CreateObject("Voice").AddComponent<engine::AudioSource>(device);
    source.SetClip(engine::AudioClip::FromPcm(device, "tone", audio_test::Tone(440, 1)));
    source.Play();
    // Measured at full gain first, so the check is on a ratio and doesn't depend on how loud the
    // mixer makes a centred tone.
    const double full = Rms(RenderCopy(device, 4800));
    device.SetListenerGain(0.25f);
    device.Render(1024);  // let the gain change settle
    const double quarter = Rms(RenderCopy(device, 4800));
    EXPECT_NEAR(quarter / full, 0.25, 0.01);
    EXPECT_FLOAT_EQ(device.ListenerGain(), 0.25f);
}

}  // namespace
