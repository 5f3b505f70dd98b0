/*
 * Calls the AudioHelper cues over a real AudioService and a headless device, and checks which
 * clips start, with what volume, pitch and looping, and that cues stay silent while audio is off.
 * AudioHelper keeps its preferences, its service and the ids of running loops in static state, so
 * the fixture resets it before wiring it up and again at the end. Results are read back from the
 * service's voices, found by clip name or by the id a cue has stored. The device must be on the
 * engine before the service is built, which the order of the fixture's fields ensures.
 */
#include "audio/cues/AudioHelper.h"
#include "audio/service/AudioService.h"
#include "data/PreferencesDataStore.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Vantorel::AudioService;

// The cues over the game's own manifest and clips.
class AudioCuesTest : public ::testing::Test {
protected:
    // The reset comes before the two Add calls because it also drops what they set.
    AudioCuesTest() {
        engine.RunFrame(1.0f / 60.0f);
        AudioHelper::ResetForTests();
        AudioHelper::AddPreferencesDataStore(&preferences);
        AudioHelper::AddAudioService(&audio);
    }
    // The static pointers outlive the fixture; without the reset they would still point at the
    // preferences and the service destroyed right after this.
    ~AudioCuesTest() override { AudioHelper::ResetForTests(); }

    // The setting is changed by a toggle, so it is compared first; asking twice for the same state
    // must not flip it back.
    void SetAudio(bool on) {
        if (preferences.AudioEnabled() != on) preferences.ToggleAudio();
    }
    // An unknown name is a test failure as well as a null result. PlayingCopies then counts 0, so
    // a misspelt clip cannot quietly pass where silence is expected.
    const AudioService::AudioFile* File(const std::string& clip) const {
        for (const auto& file : audio.AudioFiles())
            if (file.Clip()->Name() == clip) return &file;
        ADD_FAILURE() << "no file " << clip;
        return nullptr;
    }
    // Counts voices and not clips, so a sound started twice by mistake shows up as 2.
    int PlayingCopies(const std::string& clip) const {
        int playing = 0;
        if (const auto* file = File(clip))
            for (const auto& voice : file->Sources()) playing += voice->IsPlaying() ? 1 : 0;
        return playing;
    }
    // Stops the voices behind the helper's back: the loop ids stored in AudioHelper stay as they
    // were, and only its own stop calls or a reset clear them.
    void StopAll() {
        for (const auto& file : audio.AudioFiles())
            for (const auto& voice : file.Sources()) voice->Stop();
    }

    // Fields are built in this order and destroyed in reverse, so the service goes before the
    // engine, and the engine before the device.
    engine::AudioDevice device{engine::AudioDeviceConfig{.headless = true}};
    engine::Engine engine;  // the build's own assets
    // The comma expression calls SetAudio while the fields are being built and yields true. The
    // flag serves only to place that call between the engine and the service.
    const bool _deviceSet = (engine.SetAudio(&device), true);  // before the service looks for it
    AudioService audio{"Audio"};
    PreferencesDataStore preferences;
};

// A plain function pointer is enough: cues that take arguments are wrapped in lambdas without
// captures, which convert to it.
struct OneOffCue {
    void (*play)();
    const char* clip;
};

// Some rows share a clip. The three score cues use one sound, and both the drive loop and a pitch
// update start CarDriveLow.
const OneOffCue kOneOffCues[] = {
    {&AudioHelper::PlayStartGame, "UI_StartGame"},
    {&AudioHelper::PlayCollectPaint, "CollectPaint"},
    {&AudioHelper::PlayHitImmovable, "HitImmovable"},
    {&AudioHelper::PlayHitMovable, "HitMovable"},
    {&AudioHelper::PlayNewHighscore, "NewHighscore"},
    {&AudioHelper::PlayNiceComboAppear, "NiceComboAppear"},
    {&AudioHelper::PlayGreatComboAppear, "GreatComboAppear"},
    {&AudioHelper::PlayPerfectComboAppear, "PerfectComboAppear"},
    {&AudioHelper::PlayWinScreenConfetti, "WinScreenConfetti"},
    {&AudioHelper::PlayWinScreenCounter, "WinScreenCounter"},
    {&AudioHelper::PlayWinScreenFanfare, "WinScreenFanfare"},
    {&AudioHelper::PlayWinScreenPerfectScore, "WinScreenPerfectScore"},
    {&AudioHelper::PlayWinScreenGreatScore, "WinScreenGreatScore"},
    {&AudioHelper::PlayWinScreenNiceScore, "WinScreenNiceScore"},
    {&AudioHelper::PlayWinScreenSfxIn, "WinScreenSfxIn"},
    {&AudioHelper::PlayWinScreenSfxOut, "WinScreenSfxOut"},
    {&AudioHelper::PlayCarStart, "CarStart"},
    {[] { AudioHelper::PlayFirework(0); }, "Firework00"},
    {[] { AudioHelper::PlayFirework(3); }, "Firework03"},
    {[] { AudioHelper::PlaySoundEffect("UI_ButtonClick", 0, false); }, "UI_ButtonClick"},
    {&AudioHelper::PlayNiceComboScoreIncrease, "ComboScoreIncrease"},
    {&AudioHelper::PlayGreatComboScoreIncrease, "ComboScoreIncrease"},
    {&AudioHelper::PlayPerfectComboScoreIncrease, "ComboScoreIncrease"},
    {&AudioHelper::StartNiceComboLoop, "NiceComboLoop"},
    {&AudioHelper::StartGreatComboLoop, "GreatComboLoop"},
    {&AudioHelper::StartPerfectComboLoop, "PerfectComboLoop"},
    {&AudioHelper::StartCarIdleLoop, "CarIdle"},
    {&AudioHelper::StartCarDriveLoop, "CarDriveLow"},
    {[] { AudioHelper::UpdateCarDrivePitch(0.4f); }, "CarDriveLow"},
};

TEST_F(AudioCuesTest, EachCuePlaysItsClipWhileAudioIsOnAndNothingWhileItIsOff) {
    for (const bool on : {true, false}) {
        SetAudio(on);
        for (const OneOffCue& cue : kOneOffCues) {
            SCOPED_TRACE(std::string(cue.clip) + (on ? " on" : " off"));
            // Clears the loop ids left by the row before. StartCarDriveLoop stores one that
            // StopAll does not clear, and the pitch update in the next row would then take its
            // loop as running and start nothing.
            AudioHelper::ResetForTests();
            AudioHelper::AddPreferencesDataStore(&preferences);
            AudioHelper::AddAudioService(&audio);
            cue.play();
            // Exactly one voice is expected with audio on, so a cue that plays its clip twice
            // fails as well.
            EXPECT_EQ(PlayingCopies(cue.clip), on ? 1 : 0);
            StopAll();
        }
    }
}

TEST_F(AudioCuesTest, CuesBeforeTheSetUpDoNothing) {
    AudioHelper::ResetForTests();
    AudioHelper::AddAudioService(&audio);  // no preferences record: cannot be served
    AudioHelper::PlayStartGame();
    AudioHelper::StartCarIdleLoop();
    EXPECT_EQ(PlayingCopies("UI_StartGame"), 0);
    // The id has to stay at -1, the value for no voice, or a later start would take the loop as
    // running.
    EXPECT_EQ(AudioHelper::carIdleSoundEffectUUID, -1);
    // The second half turns the case round: preferences are present and the service is missing.
    AudioHelper::ResetForTests();
    AudioHelper::AddPreferencesDataStore(&preferences);  // no service
    AudioHelper::PlayStartGame();
    AudioHelper::PlayBackground();
    AudioHelper::StopCarDriveLoop();
    EXPECT_EQ(PlayingCopies("mus_gameplay"), 0);
}

TEST_F(AudioCuesTest, BackgroundMusicLoopsAtHalfVolumeAndRunsMutedWithAudioOff) {
    SetAudio(false);
    audio.EnableMusic(false);
    audio.EnableSound(false);
    // The music is not held back by the preference as the one-off cue is. It starts and runs
    // muted, so it can be made audible later without a restart.
    AudioHelper::PlayBackground();
    AudioHelper::PlayStartGame();
    EXPECT_EQ(PlayingCopies("UI_StartGame"), 0);
    const auto& music = *File("mus_gameplay")->Sources()[0];
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_TRUE(music.Loop());
    EXPECT_TRUE(music.Mute());
    EXPECT_FLOAT_EQ(music.Volume(), 0.5f);
}

// `id` points at AudioHelper's own static field, so reading through it shows what the last start
// or stop stored.
struct LoopCue {
    const char* what;
    void (*start)();
    void (*stop)();
    std::int32_t* id;
    const char* clip;
};

TEST_F(AudioCuesTest, LoopStartsAndStopsAreIdempotent) {
    const LoopCue loops[] = {
        {"nice", &AudioHelper::StartNiceComboLoop, &AudioHelper::StopNiceComboLoop,
         &AudioHelper::niceComboSoundEffectUUID, "NiceComboLoop"},
        {"great", &AudioHelper::StartGreatComboLoop, &AudioHelper::StopGreatComboLoop,
         &AudioHelper::greatComboSoundEffectUUID, "GreatComboLoop"},
        {"perfect", &AudioHelper::StartPerfectComboLoop, &AudioHelper::StopPerfectComboLoop,
         &AudioHelper::perfectComboSoundEffectUUID, "PerfectComboLoop"},
        {"idle", &AudioHelper::StartCarIdleLoop, &AudioHelper::StopCarIdleLoop, &AudioHelper::carIdleSoundEffectUUID,
         "CarIdle"},
        {"drive", &AudioHelper::StartCarDriveLoop, &AudioHelper::StopCarDriveLoop,
         &AudioHelper::carDriveLowRevSoundEffectUUID, "CarDriveLow"},
    };
    for (const LoopCue& loop : loops) {
        SCOPED_TRACE(loop.what);
        loop.start();
        // Copied by value, because the second start must be compared with what the field held
        // before it.
        const std::int32_t id = *loop.id;
        ASSERT_NE(id, -1);
        loop.start();
        EXPECT_EQ(*loop.id, id);
        EXPECT_EQ(PlayingCopies(loop.clip), 1);
        EXPECT_TRUE(audio.FindVoice(id)->Loop());
        loop.stop();
        // Setting the id back to -1 is what makes a further stop harmless. An id names a voice and
        // not one playing of it, so the next sound can be given the same number.
        EXPECT_EQ(*loop.id, -1);
        EXPECT_EQ(PlayingCopies(loop.clip), 0);
        // A further stop must not reach a voice that another sound has taken meanwhile.
        const std::int32_t other = audio.PlaySoundEffect(loop.clip, 0, true);
        loop.stop();
        EXPECT_TRUE(audio.FindVoice(other)->IsPlaying());
        audio.StopSoundEffect(other);
    }
}

TEST_F(AudioCuesTest, ALoopStartedWithAudioOffStoresNothingAndStartsLaterWithAudioOn) {
    SetAudio(false);
    AudioHelper::StartGreatComboLoop();
    // A refused start must not leave an id behind; the start after audio is switched on would
    // otherwise be skipped as a repeat.
    EXPECT_EQ(AudioHelper::greatComboSoundEffectUUID, -1);
    SetAudio(true);
    AudioHelper::StartGreatComboLoop();
    EXPECT_NE(AudioHelper::greatComboSoundEffectUUID, -1);
    EXPECT_EQ(PlayingCopies("GreatComboLoop"), 1);
}

TEST_F(AudioCuesTest, EnginePitchFollowsTheSpeedTable) {
    struct Row {
        float speed;
        float pitch;
    };
    // Between 0.2 and 0.55 the pitch rises evenly, by about 0.727 per unit of speed: 0.4 gives
    // 0.9454545 + 0.2 * 0.727 = 1.0909. The rows outside that range stay at its end values.
    const Row rows[] = {{-1.0f, 0.9454545f}, {0.0f, 0.9454545f}, {0.2f, 0.9454545f}, {0.3f, 1.0181818f},
                        {0.4f, 1.0909091f},  {0.5f, 1.1636364f}, {0.55f, 1.2f},      {2.0f, 1.2f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.speed);
        EXPECT_NEAR(AudioHelper::CarDrivePitch(row.speed), row.pitch, 1e-5f);
        AudioHelper::UpdateCarDrivePitch(row.speed);
        const engine::AudioSource* voice = audio.FindVoice(AudioHelper::carDriveLowRevSoundEffectUUID);
        ASSERT_NE(voice, nullptr);  // the first update starts the loop itself
        EXPECT_NEAR(voice->Pitch(), row.pitch, 1e-5f);
        EXPECT_FLOAT_EQ(voice->Volume(), 0.75f);
    }
    // All eight updates, the first of which started the loop, must have worked on one voice.
    EXPECT_EQ(PlayingCopies("CarDriveLow"), 1);
}

TEST_F(AudioCuesTest, StoppingTheDriveStopsEveryRevBand) {
    // The second argument is the volume, as the 0.7 read back below shows. Each band has its own
    // clip and stored id, so the three can sound together.
    AudioHelper::PlayLowRevSound(1.0f, 0.5f);
    AudioHelper::PlayMediumRevSound(1.1f, 0.6f);
    AudioHelper::PlayHighRevSound(1.2f, 0.7f);
    EXPECT_FLOAT_EQ(audio.FindVoice(AudioHelper::carDriveHighRevSoundEffectUUID)->Volume(), 0.7f);
    EXPECT_EQ(PlayingCopies("CarDriveLow") + PlayingCopies("CarDriveMed") + PlayingCopies("CarDriveHigh"), 3);
    // One stop has to reach all three bands, though only the low one is started by
    // StartCarDriveLoop.
    AudioHelper::StopCarDriveLoop();
    EXPECT_EQ(PlayingCopies("CarDriveLow") + PlayingCopies("CarDriveMed") + PlayingCopies("CarDriveHigh"), 0);
    EXPECT_EQ(AudioHelper::carDriveMedRevSoundEffectUUID, -1);
}

TEST_F(AudioCuesTest, FireworkNamesFollowTheClips) {
    const struct {
        std::int32_t number;
        const char* clip;  // nullptr: no such clip
    } rows[] = {{0, "Firework00"}, {1, "Firework01"}, {3, "Firework03"}, {4, nullptr}, {12, nullptr}, {-1, nullptr}};
    // The number becomes two digits in the clip name, so 3 plays Firework03. Numbers without a
    // clip, such as 12 or -1, must stay silent and not fall back to one of the four.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.number);
        AudioHelper::PlayFirework(row.number);
        int playing = 0;
        // All four clips are counted for each number, so the sum also catches a wrong clip playing
        // beside or instead of the right one.
        for (const char* clip : {"Firework00", "Firework01", "Firework02", "Firework03"}) {
            const int copies = PlayingCopies(clip);
            playing += copies;
            // The std::string makes this compare the text; two character pointers would compare
            // addresses.
            if (row.clip && clip == std::string(row.clip)) {
                EXPECT_EQ(copies, 1);
            }
        }
        EXPECT_EQ(playing, row.clip ? 1 : 0);
        StopAll();
    }
}

TEST_F(AudioCuesTest, ScoreIncreaseUsesVolumeSixTenthsAndBothPitchRanges) {
    int high = 0;
    int low = 0;
    // The pitch is random, so many plays are sampled and sorted into those at or above normal
    // pitch and those below it.
    for (int i = 0; i < 200; ++i) {
        AudioHelper::PlayPerfectComboScoreIncrease();
        // StopAll frees the voice at the end of each round, so the first voice is the one taken
        // each time.
        const auto& voice = *File("ComboScoreIncrease")->Sources()[0];
        ASSERT_TRUE(voice.IsPlaying());
        EXPECT_FLOAT_EQ(voice.Volume(), 0.6f);
        // The bounds are two octaves down and two octaves up from normal pitch.
        EXPECT_GE(voice.Pitch(), 0.25f);
        EXPECT_LE(voice.Pitch(), 4.0f);
        (voice.Pitch() >= 1.0f ? high : low) += 1;
        StopAll();
    }
    // If both ranges are equally likely, each side gets about 100 of the 200 with a deviation near
    // 7, so a limit of 60 hardly ever fails by chance.
    EXPECT_GT(high, 60);
    EXPECT_GT(low, 60);
}

TEST_F(AudioCuesTest, PlayingAndCuesAllocateNothing) {
    AudioHelper::PlayBackground();
    // Counting starts here, after the music has been started, so only the repeated calls in the
    // loop are measured.
    const test::AllocationScope scope;
    for (int i = 0; i < 20; ++i) {
        const std::int32_t id = audio.PlaySoundEffect("WinScreenPerfectScore", 0, false);
        audio.UpdateSoundEffectVolume(id, 0.4f);
        audio.StopSoundEffect(id);
        // The name is too long for a std::string's built-in buffer, so a lookup that made a string
        // of it would show up as an allocation, even though no such clip exists.
        audio.PlaySoundEffect("NoSuchClipWithAVeryLongNameIndeed", 0, false);
        AudioHelper::PlayCollectPaint();
        AudioHelper::PlayWinScreenGreatScore();
        AudioHelper::PlayFirework(2);
        AudioHelper::PlayNiceComboScoreIncrease();
        AudioHelper::StartNiceComboLoop();
        AudioHelper::UpdateCarDrivePitch(0.3f);
        AudioHelper::StopNiceComboLoop();
        AudioHelper::StopCarDriveLoop();
        StopAll();
    }
    EXPECT_EQ(scope.Count(), 0u);
}

}  // namespace
