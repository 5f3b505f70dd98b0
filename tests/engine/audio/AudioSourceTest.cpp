/*
 * Plays generated tones through audio sources on a headless device and judges them by measuring
 * the mix. Most tests share one pattern: make a source, change one property, render past the
 * mixer's gain ramp, then compare the level with an earlier measurement. Time passes only when a
 * test renders or, with the device attached, runs engine frames, so delays and positions can be
 * checked exactly. Levels are compared as ratios, which keeps the checks independent of the
 * mixer's absolute loudness.
 */
#include "AudioTestSupport.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace {

using audio_test::RenderCopy;
using audio_test::Rms;

constexpr int kChunk = 4800;  // 0.1 s
constexpr float kFrame = 1.0f / 60.0f;

// The device comes first because the engine's sources and both clips are made on it. Destruction
// runs the other way: clip references, then the engine with its sources, then the device.
class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() {
        _tone = engine::AudioClip::FromPcm(_device, "Tone", audio_test::Tone(440, 1.0));
        _shortTone = engine::AudioClip::FromPcm(_device, "Short", audio_test::Tone(440, 0.1));
    }

    // Adds the source to an active object and sets the clip afterwards, so the source does not
    // start by itself; tests call Play when they want sound. A null clip is allowed, as the
    // one-shot tests need.
    engine::AudioSource& NewSource(const std::shared_ptr<const engine::AudioClip>& clip) {
        auto& source = _engine.CreateObject("Voice").AddComponent<engine::AudioSource>(_device);
        source.SetClip(clip);
        return source;
    }
    // Skips the mixer's gain ramp before measuring.
    double SteadyRms() {
        // Each call moves playback on by 1024 + 4800 = 5824 frames. The one-second tone has 48000,
        // enough for eight calls, so tests that measure often switch looping on to keep a tone
        // under the measurement.
        _device.Render(1024);
        return Rms(RenderCopy(_device, kChunk));
    }

    engine::AudioDevice _device{audio_test::Headless()};
    engine::Engine _engine;
    std::shared_ptr<engine::AudioClip> _tone;
    std::shared_ptr<engine::AudioClip> _shortTone;
};

TEST_F(AudioSourceTest, APlayingClipIsHeardInBothChannels) {
    auto& source = NewSource(_tone);
    EXPECT_FALSE(source.IsPlaying());
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    const std::vector<float> heard = RenderCopy(_device, kChunk);
    // A centred mono source: the same on both sides.
    EXPECT_GT(Rms(heard, 0), 0.1);
    EXPECT_NEAR(Rms(heard, 0), Rms(heard, 1), 1e-6);
}

TEST_F(AudioSourceTest, SilentVoices) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*apply)(engine::AudioSource&);
        bool stillPlaying;
    };
    // All five are silent, but they differ in what IsPlaying says. Mute and volume 0 leave the
    // voice running unheard, while stopping, pausing and deactivating the object make it report
    // false.
    const Case cases[] = {
        {"muted", [](engine::AudioSource& s) { s.SetMute(true); }, true},
        {"stopped", [](engine::AudioSource& s) { s.Stop(); }, false},
        {"paused", [](engine::AudioSource& s) { s.Pause(); }, false},
        {"volume 0", [](engine::AudioSource& s) { s.SetVolume(0); }, true},
        {"object deactivated", [](engine::AudioSource& s) { s.GetObject().SetActive(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& source = NewSource(_tone);
        source.SetLoop(true);
        source.Play();
        // Lets the tone sound first, so the change is applied to a voice in full swing and not to
        // one that has yet to start.
        _device.Render(kChunk);
        c.apply(source);
        EXPECT_EQ(source.IsPlaying(), c.stillPlaying);
        EXPECT_EQ(SteadyRms(), 0.0);
        // The muted and zero-volume sources are still looping at this point. Stopping them leaves
        // the next case with only its own voice.
        source.Stop();
    }
}

TEST_F(AudioSourceTest, UnmuteAndUnPauseAreHeardAgain) {
    auto& source = NewSource(_tone);
    source.SetLoop(true);
    source.Play();
    source.SetMute(true);
    EXPECT_EQ(SteadyRms(), 0.0);
    source.SetMute(false);
    EXPECT_GT(SteadyRms(), 0.1);

    source.Pause();
    // Pause has to freeze the position, not just the sound: a whole chunk is rendered while paused
    // and the time must not move. After UnPause it continues from here.
    const float pausedAt = source.Time();
    _device.Render(kChunk);
    EXPECT_FLOAT_EQ(source.Time(), pausedAt);
    source.UnPause();
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_GT(SteadyRms(), 0.1);
    EXPECT_GT(source.Time(), pausedAt);
}

TEST_F(AudioSourceTest, VolumeScalesTheAmplitude) {
    auto& source = NewSource(_tone);
    source.SetLoop(true);
    source.Play();
    const double full = SteadyRms();
    for (const float volume : {0.5f, 0.25f, 0.8f}) {
        SCOPED_TRACE(volume);
        source.SetVolume(volume);
        // Volume is a linear factor on the amplitude: at 0.25 the RMS is a quarter of the full
        // one.
        EXPECT_NEAR(SteadyRms() / full, volume, 0.01);
    }
    // Values above 1 are clamped, so a source can't be made louder than its clip.
    source.SetVolume(3.0f);
    EXPECT_FLOAT_EQ(source.Volume(), 1.0f);
}

TEST_F(AudioSourceTest, PitchScalesTheFrequency) {
    auto& source = NewSource(_tone);
    source.SetLoop(true);
    source.Play();
    _device.Render(1024);
    // A sine crosses zero twice per cycle: 440 Hz for 0.1 s is 44 cycles, or 88 crossings. Pitch 2
    // should give about 176 and pitch 0.5 about 44. One crossing more or less shifts the ratio by
    // about 0.011, well inside the 0.05 allowed below.
    const int normal = audio_test::ZeroCrossings(RenderCopy(_device, kChunk));
    EXPECT_NEAR(normal, 88, 2);  // 440 Hz for 0.1 s
    for (const float pitch : {2.0f, 0.5f, 1.2f}) {
        SCOPED_TRACE(pitch);
        source.SetPitch(pitch);
        _device.Render(1024);
        const int crossings = audio_test::ZeroCrossings(RenderCopy(_device, kChunk));
        EXPECT_NEAR(static_cast<double>(crossings) / normal, pitch, 0.05);
    }
    // A negative pitch is not kept as given; the source still ends up with one above zero.
    source.SetPitch(-1.0f);
    EXPECT_GT(source.Pitch(), 0.0f);
}

TEST_F(AudioSourceTest, LoopingKeepsPlayingPastTheClipsEnd) {
    auto& once = NewSource(_shortTone);
    auto& looping = NewSource(_shortTone);
    looping.SetLoop(true);
    once.Play();
    looping.Play();
    _device.Render(3 * kChunk);  // three times the clip's length
    EXPECT_FALSE(once.IsPlaying());
    EXPECT_TRUE(looping.IsPlaying());
    looping.SetMute(true);
    // Play starts a clip that has run out over again. The render covers twice the clip's length,
    // so the last chunk lies beyond its end.
    once.Play();
    _device.Render(2 * kChunk);
    EXPECT_EQ(Rms(_device.LastRendered()), 0.0);  // the one-off ended; the loop is muted
    looping.SetMute(false);
    EXPECT_GT(SteadyRms(), 0.1);
}

TEST_F(AudioSourceTest, TimeFollowsPlayback) {
    auto& source = NewSource(_tone);
    source.Play();
    // 12000 frames at 48000 Hz is 0.25 s. After the jump to 0.75, another 4800 frames add 0.1 s,
    // giving 0.85.
    _device.Render(12000);
    EXPECT_NEAR(source.Time(), 0.25f, 0.01f);
    source.SetTime(0.75f);
    _device.Render(4800);
    EXPECT_NEAR(source.Time(), 0.85f, 0.01f);
}

TEST_F(AudioSourceTest, DelayedPlayStartsAfterTheDelay) {
    // Once attached, a RunFrame both advances the delay and renders that frame's mix; a bare
    // Render would not move the engine's clock.
    _device.AttachTo(_engine);
    auto& source = NewSource(_tone);
    source.PlayDelayed(0.5f);
    EXPECT_TRUE(source.IsPlaying());  // waiting counts as playing: the voice is taken
    EXPECT_EQ(source.Time(), 0.0f);
    double firstHeard = -1;
    // The 60 frames put a one-second limit on the wait. If nothing is heard, firstHeard stays at
    // -1 and the check below fails instead of looping forever.
    for (int frame = 0; frame < 60 && firstHeard < 0; ++frame) {
        _engine.RunFrame(kFrame);
        if (Rms(_device.LastRendered()) > 0) firstHeard = _engine.GetTime().GameTime();
    }
    // Started in the frame that reaches 0.5 s, heard from the next frame's mix on.
    EXPECT_NEAR(firstHeard, 0.5 + kFrame, kFrame + 1e-3);
}

TEST_F(AudioSourceTest, PausedDelayedPlayWaitsOutTheRest) {
    _device.AttachTo(_engine);
    auto& source = NewSource(_tone);
    // Of the 0.2 s delay, 0.1 s runs before the pause, and the 0.5 s spent paused must not count.
    // After UnPause six frames are left: five more are still silent, while eight cover the start
    // and the one-frame lag before it is heard. Had the delay run on during the pause, the tone
    // would already sound at the first check.
    source.PlayDelayed(0.2f);
    for (int i = 0; i < 6; ++i) _engine.RunFrame(kFrame);  // 0.1 s
    source.Pause();
    for (int i = 0; i < 30; ++i) _engine.RunFrame(kFrame);  // 0.5 s paused
    source.UnPause();
    for (int i = 0; i < 5; ++i) _engine.RunFrame(kFrame);
    EXPECT_EQ(Rms(_device.LastRendered()), 0.0);
    for (int i = 0; i < 3; ++i) _engine.RunFrame(kFrame);
    EXPECT_GT(Rms(_device.LastRendered()), 0.0);
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheClipAndFollowTheVolume) {
    auto& reference = NewSource(nullptr);
    reference.PlayOneShot(_tone);
    EXPECT_TRUE(reference.IsPlaying());
    const double full = SteadyRms();
    // Stop ends one-shots as well as the clip. It also takes the reference tone out of the mix, so
    // the measurements below hear only the second source.
    reference.Stop();
    EXPECT_FALSE(reference.IsPlaying());

    auto& source = NewSource(nullptr);
    source.PlayOneShot(_tone, 0.5f);
    EXPECT_NEAR(SteadyRms() / full, 0.5, 0.01);
    // The one-shot's own scale and the source's volume multiply: 0.5 * 0.5 = 0.25 of the reference
    // level.
    source.SetVolume(0.5f);  // changes reach a one-shot already sounding
    EXPECT_NEAR(SteadyRms() / full, 0.25, 0.01);
    // A full second more, longer than what is left of the tone. Once it ends the source is no
    // longer playing, and the one-shot never became its clip.
    _device.Render(48000);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.Clip(), nullptr);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabled) {
    auto& object = _engine.CreateObject("Later");
    // Deactivated before the source is added, so that the clip, or the play-on-awake setting, can
    // be in place before the source is first enabled. Activating the object is then what starts
    // it.
    object.SetActive(false);
    auto& source = object.AddComponent<engine::AudioSource>(_device);
    source.SetClip(_tone);
    EXPECT_FALSE(source.IsPlaying());
    object.SetActive(true);
    EXPECT_TRUE(source.IsPlaying());

    auto& quiet = _engine.CreateObject("Quiet");
    quiet.SetActive(false);
    auto& held = quiet.AddComponent<engine::AudioSource>(_device);
    held.SetClip(_tone);
    held.SetPlayOnAwake(false);
    quiet.SetActive(true);
    EXPECT_FALSE(held.IsPlaying());
}

TEST_F(AudioSourceTest, ClipsOfAnotherDeviceAreRefused) {
    engine::MemoryLogSink log;
    engine::AudioDevice other(audio_test::Headless());
    const auto foreign = engine::AudioClip::FromPcm(other, "Foreign", audio_test::Tone(440, 0.1));
    auto& source = NewSource(_tone);
    // The refused clip doesn't clear the source: the tone set before stays, and one log line names
    // the clip that was turned down.
    source.SetClip(foreign);
    EXPECT_EQ(source.Clip(), _tone);
    EXPECT_EQ(log.Count("Clip 'Foreign' belongs to another audio device"), 1);
}

TEST_F(AudioSourceTest, WithoutAClipNothingPlays) {
    auto& source = NewSource(nullptr);
    source.Play();
    // Without a clip there is nothing to wait for, so the delay must not make the source count as
    // playing either.
    source.PlayDelayed(0.1f);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(SteadyRms(), 0.0);
}

TEST_F(AudioSourceTest, ListenerVolumeIsTheMasterGain) {
    auto& source = NewSource(_tone);
    source.SetLoop(true);
    source.Play();
    const double full = SteadyRms();
    auto& listener = _engine.CreateObject("Ears").AddComponent<engine::AudioListener>(_device);
    listener.SetVolume(0.5f);
    EXPECT_NEAR(SteadyRms() / full, 0.5, 0.01);
    // The listener's volume applies only while its object is active; deactivating it brings the
    // mix back to full level.
    listener.GetObject().SetActive(false);
    EXPECT_NEAR(SteadyRms() / full, 1.0, 0.01);
}

}  // namespace
