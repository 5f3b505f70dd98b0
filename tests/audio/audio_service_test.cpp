/*
 * Runs AudioService over small manifests and tone clips, most of them written by the test itself
 * before Start builds the engine and the service. Playing a sound returns an id, and later calls
 * use it to change, pause, fade or stop that voice; tests check both the voice's state and the
 * loudness of the mix. Two clocks run separately: RunFrames moves the engine, which drives delays
 * and fades, while rendering the device moves through the clips. An id is the file's place among
 * the loaded files times 100 plus the voice's place within the file.
 */
#include "AudioServiceFixture.h"

#include "audio/service/AudioServiceObject.h"
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using audio_test::AudioServiceFixture;
using Vantorel::AudioService;

// Two sound files and one music file, each a distinct tone.
class AudioServiceTest : public AudioServiceFixture {
protected:
    // The manifest's order fixes the ids the tests expect: Pop has 0 and 1, Ding 100 and the music
    // 200. Everything is written before Start, because the service reads it while being built. The
    // extra "comment" key checks that unknown keys do no harm.
    AudioService& StartStandard() {
        WriteManifest(R"({"files": [
            {"name": "Pop", "type": "Sound", "maxNumberOfInstances": 2},
            {"name": "Ding", "type": "Sound", "maxNumberOfInstances": 1, "comment": "ignored"},
            {"name": "mus_gameplay", "type": "Music", "maxNumberOfInstances": 1}]})");
        WriteClip("Pop", 440);
        WriteClip("Ding", 880);
        WriteClip("mus_gameplay", 220, 1.0);
        return Start();
    }
};

TEST_F(AudioServiceTest, TwoVoicesGiveTwoIdsAndTheThirdRequestIsRefused) {
    AudioService& audio = StartStandard();
    // Nothing is rendered between these calls, so the first two sounds are still playing and the
    // third finds both of Pop's voices taken.
    EXPECT_EQ(audio.PlaySoundEffect("Pop", 0, false), 0);
    EXPECT_EQ(audio.PlaySoundEffect("Pop", 0, false), 1);
    EXPECT_EQ(audio.PlaySoundEffect("Pop", 0, false), -1);
    // The second file's first voice.
    EXPECT_EQ(audio.PlaySoundEffect("Ding", 0, false), 100);
    EXPECT_EQ(audio.PlaySoundEffect("mus_gameplay", 0, true), 200);
    EXPECT_EQ(audio.PlaySoundEffect("Nope", 0, false), -1);
    EXPECT_EQ(audio.PlaySoundEffect("pop", 0, false), -1);  // names compare exactly
}

TEST_F(AudioServiceTest, VoicesLiveOnOneHiddenObjectThatSurvivesSceneLoads) {
    AudioService& audio = StartStandard();
    // An empty scene, so whatever is found after loading it has survived from before.
    engine->RegisterScene("Other", [](engine::Engine&) {});
    engine::Object* host = engine->FindObject("AudioService");
    ASSERT_NE(host, nullptr);
    EXPECT_NE(host->GetComponent<AudioService::AudioServiceObject>(), nullptr);
    std::vector<engine::AudioSource*> voices;
    host->GetComponents(voices);
    // Two voices for Pop and one each for Ding and the music.
    EXPECT_EQ(voices.size(), 4u);
    for (const engine::AudioSource* voice : voices) {
        EXPECT_FALSE(voice->PlayOnAwake());
        EXPECT_FALSE(voice->IsPlaying());
    }
    ASSERT_EQ(audio.AudioFiles().size(), 3u);
    EXPECT_EQ(audio.AudioFiles()[1].Clip()->Name(), "Ding");
    EXPECT_EQ(audio.AudioFiles()[1].Type(), AudioService::AudioType::Sound);
    EXPECT_EQ(audio.AudioFiles()[2].Type(), AudioService::AudioType::Music);

    ASSERT_TRUE(engine->LoadScene("Other"));
    RunFrames(1);
    // The same address as before the load shows that the object was kept and not made anew.
    EXPECT_EQ(engine->FindObject("AudioService"), host);
    EXPECT_EQ(audio.PlaySoundEffect("Ding", 0, false), 100);
    EXPECT_GT(HeardRms(), 0.05);
}

TEST_F(AudioServiceTest, AOneOffIsHeardOnceAndItsVoiceIsFreeAfterwards) {
    AudioService& audio = StartStandard();
    const auto id = audio.PlaySoundEffect("Ding", 0, false);
    EXPECT_TRUE(Voice(id).IsPlaying());
    EXPECT_FALSE(Voice(id).Loop());
    EXPECT_GT(HeardRms(), 0.05);
    // The clip lasts 0.5 s and this renders a full second.
    device.Render(audio_test::kRate);  // past the clip's end
    EXPECT_FALSE(Voice(id).IsPlaying());
    EXPECT_EQ(HeardRms(), 0.0);
    // Ding has a single voice, so getting the same id again proves that it was given back.
    EXPECT_EQ(audio.PlaySoundEffect("Ding", 0, false), id);
}

TEST_F(AudioServiceTest, DelayedLoopingMusicStartsAfterItsDelayAndVolumeScalesIt) {
    AudioService& audio = StartStandard();
    // The second argument is the delay in seconds.
    const auto id = audio.PlaySoundEffect("mus_gameplay", 1, true);
    ASSERT_EQ(id, 200);
    EXPECT_TRUE(Voice(id).IsPlaying());  // waiting counts as playing: the voice is taken
    EXPECT_TRUE(Voice(id).Loop());
    // Only engine frames count towards the delay: 54 / 60 = 0.9 s is too early, and 12 more make
    // 1.1 s. The audio rendered by HeardRms in between does not shorten the wait.
    RunFrames(54);  // 0.9 s
    EXPECT_EQ(HeardRms(), 0.0);
    RunFrames(12);  // 1.1 s
    const double full = HeardRms();
    EXPECT_GT(full, 0.05);
    device.Render(3 * audio_test::kRate);  // three times the clip's length: still looping
    // A 0.1 s window holds 22 cycles of the 220 Hz tone, so the loudness barely depends on where
    // in the clip it falls.
    EXPECT_NEAR(HeardRms(), full, full * 0.02);

    audio.UpdateSoundEffectVolume(id, 0.5f);
    EXPECT_FLOAT_EQ(Voice(id).Volume(), 0.5f);
    EXPECT_NEAR(HeardRms() / full, 0.5, 0.02);
}

TEST_F(AudioServiceTest, PitchChangesWhatIsHeard) {
    AudioService& audio = StartStandard();
    const auto id = audio.PlaySoundEffect("mus_gameplay", 0, true);
    // The 220 Hz tone crosses zero about 44 times in 0.1 s; at double pitch about 88 are expected.
    // Comparing the ratio avoids relying on either count.
    const int normal = HeardCrossings();
    audio.UpdateSoundEffectPitch(id, 2.0f);
    EXPECT_FLOAT_EQ(Voice(id).Pitch(), 2.0f);
    EXPECT_NEAR(static_cast<double>(HeardCrossings()) / normal, 2.0, 0.05);
}

TEST_F(AudioServiceTest, MuteSwitchesActPerTypeWithoutStopping) {
    AudioService& audio = StartStandard();
    const auto music = audio.PlaySoundEffect("mus_gameplay", 0, true);
    // Kept as the reference for the loudness after the music is unmuted.
    const double heard = HeardRms();
    ASSERT_GT(heard, 0.05);

    audio.EnableMusic(false);
    EXPECT_FALSE(audio.IsMusicEnabled());
    EXPECT_TRUE(audio.IsSoundEnabled());
    // Muting silences the voice but leaves it running, so its id stays valid and its place stays
    // taken.
    EXPECT_TRUE(Voice(music).IsPlaying());
    EXPECT_EQ(HeardRms(), 0.0);
    // The switch reaches idle voices too, not just the one that is playing.
    for (const auto& file : audio.AudioFiles())
        for (const auto& voice : file.Sources())
            EXPECT_EQ(voice->Mute(), file.Type() == AudioService::AudioType::Music) << file.Clip()->Name();

    // Sound effects stay audible while the music is muted.
    const auto pop = audio.PlaySoundEffect("Pop", 0, true);
    EXPECT_GT(HeardRms(), 0.05);
    audio.StopSoundEffect(pop);

    // A repeated switch to the same state does nothing: a voice unmuted by hand stays so.
    Voice(music).SetMute(false);
    audio.EnableMusic(false);
    EXPECT_FALSE(Voice(music).Mute());
    Voice(music).SetMute(true);

    audio.EnableMusic(true);
    EXPECT_NEAR(HeardRms(), heard, heard * 0.02);

    audio.EnableSound(false);
    EXPECT_FALSE(audio.IsSoundEnabled());
    // The sound switch must leave the music alone, just as the music switch left the effects
    // alone.
    EXPECT_FALSE(Voice(music).Mute());
    const auto ding = audio.PlaySoundEffect("Ding", 0, true);
    EXPECT_TRUE(Voice(ding).Mute());  // a voice keeps the switch when it is taken again
    // With the music stopped, the muted Ding is the only voice left playing, so exact silence can
    // be asked for.
    audio.StopSoundEffect(music);
    EXPECT_EQ(HeardRms(), 0.0);
}

TEST_F(AudioServiceTest, FadeInTakesAboutFiveFadeTimesAndEndsAtFullVolume) {
    AudioService& audio = StartStandard();
    const auto id = audio.FadeInSoundEffect("mus_gameplay", 1.0f, true);
    ASSERT_EQ(id, 200);
    EXPECT_TRUE(Voice(id).IsPlaying());
    EXPECT_TRUE(Voice(id).Loop());
    EXPECT_LT(Voice(id).Volume(), 0.01f);
    const double quiet = HeardRms();

    int frames = 0;
    // The limit of 1000 frames lets a fade that never arrives fail below instead of hanging the
    // test.
    while (Voice(id).Volume() < 1.0f && frames < 1000) {
        RunFrames(1);
        ++frames;
    }
    // With a fade time of 1 s the rise must take 5 s, about 300 frames, give or take 6.
    EXPECT_NEAR(frames * audio_test::kFrame, 5.0, 0.1);
    // Compared exactly: the fade has to finish on full volume and not merely come close. The ten
    // frames after it show that it neither overshoots nor keeps drifting.
    EXPECT_EQ(Voice(id).Volume(), 1.0f);
    RunFrames(10);
    EXPECT_EQ(Voice(id).Volume(), 1.0f);
    EXPECT_GT(HeardRms(), 50 * quiet);
}

TEST_F(AudioServiceTest, FadeOutTakesItsFadeTimeThenStopsAtItsFormerVolume) {
    AudioService& audio = StartStandard();
    const auto id = audio.PlaySoundEffect("mus_gameplay", 0, true);
    audio.UpdateSoundEffectVolume(id, 0.5f);
    audio.FadeOutSoundEffect(id, 1.0f);
    // 30 frames are half of the 1 s fade, so the starting volume of 0.5 should have fallen evenly
    // to about 0.25.
    RunFrames(30);
    EXPECT_NEAR(Voice(id).Volume(), 0.25f, 0.02f);
    // Starts at 30 because those frames are already part of the fade being timed.
    int frames = 30;
    while (Voice(id).IsPlaying() && frames < 1000) {
        RunFrames(1);
        ++frames;
    }
    EXPECT_NEAR(frames * audio_test::kFrame, 1.0, 0.05);
    // The fade lowers the volume step by step, then stops the voice and puts back the 0.5 it
    // started from.
    EXPECT_FLOAT_EQ(Voice(id).Volume(), 0.5f);
    EXPECT_EQ(HeardRms(), 0.0);
    EXPECT_EQ(audio.PlaySoundEffect("mus_gameplay", 0, true), id);
}

TEST_F(AudioServiceTest, AVoiceTakenAgainIsNoLongerDrivenByTheFadeOfItsFormerSound) {
    AudioService& audio = StartStandard();
    const auto id = audio.PlaySoundEffect("mus_gameplay", 0, true);
    audio.FadeOutSoundEffect(id, 1.0f);
    // Ten of the fade's 60 frames, so it is well under way when the voice is stopped and taken
    // again.
    RunFrames(10);
    audio.StopSoundEffect(id);
    ASSERT_EQ(audio.PlaySoundEffect("mus_gameplay", 0, true), id);
    audio.UpdateSoundEffectVolume(id, 0.8f);
    // Two seconds, twice the fade time: a fade still attached to the voice would have changed the
    // 0.8 and stopped the sound by now.
    RunFrames(120);
    EXPECT_TRUE(Voice(id).IsPlaying());
    EXPECT_FLOAT_EQ(Voice(id).Volume(), 0.8f);
}

TEST_F(AudioServiceTest, APausedVoiceIsTakenByTheNextRequestOfItsFile) {
    AudioService& audio = StartStandard();
    const auto first = audio.PlaySoundEffect("Pop", 0, true);
    const auto second = audio.PlaySoundEffect("Pop", 0, true);
    audio.PauseSoundEffect(first);
    EXPECT_FALSE(Voice(first).IsPlaying());
    // A voice counts as free when it is not playing, and pausing makes it so. The paused sound is
    // lost to the new one, which is also why the loop flag is expected to be false afterwards.
    EXPECT_EQ(audio.PlaySoundEffect("Pop", 0, false), first);
    EXPECT_TRUE(Voice(first).IsPlaying());
    EXPECT_FALSE(Voice(first).Loop());

    // Pause and resume are heard.
    audio.StopSoundEffect(first);
    // The first voice has been stopped, so the silence and the sound that follow belong to the
    // second one alone.
    audio.PauseSoundEffect(second);
    EXPECT_EQ(HeardRms(), 0.0);
    audio.ResumeSoundEffect(second);
    EXPECT_TRUE(Voice(second).IsPlaying());
    EXPECT_GT(HeardRms(), 0.05);
}

TEST_F(AudioServiceTest, IdsThatNameNoVoiceAreIgnoredByEveryOperation) {
    AudioService& audio = StartStandard();
    const auto id = audio.PlaySoundEffect("Pop", 0, true);
    // A volume other than the default makes it visible if a call with a bad id reaches this voice
    // after all.
    audio.UpdateSoundEffectVolume(id, 0.7f);
    const double heard = HeardRms();
    // Negative, a voice beyond file 0's two, a voice beyond file 1's one, a file beyond the list.
    for (const std::int32_t bad : {-1, -100, 2, 99, 101, 300, 1000000}) {
        SCOPED_TRACE(bad);
        // An id splits into id / 100 for the file and id % 100 for the voice. So 101 asks for
        // voice 1 of file 1, which has only voice 0, and 300 asks for file 3 when the last is 2.
        EXPECT_EQ(audio.FindVoice(bad), nullptr);
        audio.UpdateSoundEffectVolume(bad, 0.1f);
        audio.UpdateSoundEffectPitch(bad, 3.0f);
        audio.PauseSoundEffect(bad);
        audio.ResumeSoundEffect(bad);
        audio.StopSoundEffect(bad);
        audio.FadeOutSoundEffect(bad, 0.1f);
    }
    // 20 frames are 0.33 s, longer than the 0.1 s fades asked for above, so a fade started on the
    // wrong voice would have run its course.
    RunFrames(20);
    EXPECT_TRUE(Voice(id).IsPlaying());
    EXPECT_FLOAT_EQ(Voice(id).Volume(), 0.7f);
    EXPECT_FLOAT_EQ(Voice(id).Pitch(), 1.0f);
    EXPECT_NEAR(HeardRms(), heard, heard * 0.02);
}

// Bad manifests: one error line naming the manifest, and a service without sounds.
TEST_F(AudioServiceTest, AnUnusableManifestLeavesTheServiceWithoutSounds) {
    struct Case {
        const char* what;
        const char* text;  // nullptr: no manifest file
    };
    const Case cases[] = {
        {"missing", nullptr},
        {"not JSON", "{\"files\": [ {\"name\": "},
        {"not an object", "[{\"name\": \"Pop\"}]"},
        {"empty text", ""},
    };
    WriteClip("Pop");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without a manifest, so none can read the text of the one before.
        // Removing a file that does not exist is not an error.
        std::filesystem::remove(assets / "Audio" / "AudioManifest.json");
        if (c.text) WriteManifest(c.text);
        log.Clear();
        // Start replaces the engine first, and the service must be gone before the engine that
        // holds its voices.
        service.reset();
        AudioService& audio = Start();
        EXPECT_EQ(log.Count("Couldn't parse AudioManifest"), 1);
        EXPECT_EQ(log.Entries().size(), 1u);
        EXPECT_TRUE(audio.AudioFiles().empty());
        EXPECT_EQ(audio.PlaySoundEffect("Pop", 0, false), -1);
        // With no files loaded even id 0 names nothing, and stopping it must do no harm.
        audio.StopSoundEffect(0);
    }
}

TEST_F(AudioServiceTest, TheManifestIsReadFromTheFolderGiven) {
    // The fixture makes only the Audio folder.
    std::filesystem::create_directories(assets / "Other");
    std::ofstream(assets / "Other" / "AudioManifest.json")
        << R"({"files": [{"name": "Pop", "type": "Sound", "maxNumberOfInstances": 1}]})";
    WriteClip("Pop");  // clips always come from Audio/
    AudioService& audio = Start("Other");
    EXPECT_EQ(audio.PlaySoundEffect("Pop", 0, false), 0);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(AudioServiceTest, UnloadableClipsAreSkippedAndTheOthersKeepTheirOrder) {
    WriteManifest(R"({"files": [
        {"name": "Missing", "type": "Sound", "maxNumberOfInstances": 2},
        {"name": "Broken", "type": "Sound", "maxNumberOfInstances": 2},
        {"name": "Pop", "type": "Sound", "maxNumberOfInstances": 1},
        {"type": "Sound", "maxNumberOfInstances": 1},
        {"name": "Ding", "maxNumberOfInstances": 3},
        {"name": "mus_gameplay", "type": "Music"}]})");
    std::ofstream(assets / "Audio" / "Broken.wav") << "RIFF but nothing a decoder could use";
    WriteClip("Pop");
    WriteClip("Ding");
    WriteClip("mus_gameplay");
    AudioService& audio = Start();
    EXPECT_EQ(log.Count("Couldn't load audio clip 'Missing'"), 1);
    EXPECT_EQ(log.Count("Couldn't load audio clip 'Broken'"), 1);
    // Six entries go in. The missing clip, the broken one and the one without a name drop out,
    // which leaves Pop, Ding and the music.
    ASSERT_EQ(audio.AudioFiles().size(), 3u);
    // Ids count the loaded files and not the manifest's entries: Pop is third in the text but
    // first in the list, so it gets 0.
    EXPECT_EQ(audio.PlaySoundEffect("Pop", 0, false), 0);
    // A missing type makes music; a missing count makes no voices.
    EXPECT_EQ(audio.AudioFiles()[1].Type(), AudioService::AudioType::Music);
    EXPECT_EQ(audio.PlaySoundEffect("Ding", 0, false), 100);
    // The file is loaded, but it has no voice to play with.
    EXPECT_EQ(audio.PlaySoundEffect("mus_gameplay", 0, false), -1);
    EXPECT_TRUE(audio.AudioFiles()[2].Sources().empty());
}

TEST_F(AudioServiceTest, VoiceCountsAreCappedSoIdsStayUnique) {
    // A file has room for ids 0 to 99 before the next file's begin; voice 100 of Pop would share
    // id 100 with Ding's first voice. The other two rows show that a negative or fractional count
    // gives no voices.
    WriteManifest(R"({"files": [{"name": "Pop", "type": "Sound", "maxNumberOfInstances": 150},
                                {"name": "Ding", "type": "Sound", "maxNumberOfInstances": -3},
                                {"name": "mus_gameplay", "type": "Music", "maxNumberOfInstances": 1.5}]})");
    WriteClip("Pop", 440, 0.05);
    WriteClip("Ding");
    WriteClip("mus_gameplay");
    AudioService& audio = Start();
    ASSERT_EQ(audio.AudioFiles().size(), 3u);
    EXPECT_EQ(audio.AudioFiles()[0].Sources().size(), 100u);
    EXPECT_EQ(log.Count("'Pop' asks for 150 voices; using 100"), 1);
    EXPECT_TRUE(audio.AudioFiles()[1].Sources().empty());
    EXPECT_TRUE(audio.AudioFiles()[2].Sources().empty());
}

TEST_F(AudioServiceTest, TheGamesManifestLoadsEveryClip) {
    // Start is not used, as it would point the engine at the temporary folder. No service exists
    // yet, so the engine can be set directly.
    engine = std::make_unique<engine::Engine>();  // the build's own assets
    engine->SetAudio(&device);
    service = std::make_unique<AudioService>("Audio");
    EXPECT_TRUE(log.Entries().empty());
    // The count is pinned on purpose: adding or removing a sound in the game's manifest means
    // changing it here. Skipped clips would lower it, so it also shows that each entry was loaded.
    ASSERT_EQ(service->AudioFiles().size(), 31u);
    EXPECT_EQ(service->AudioFiles()[0].Clip()->Name(), "mus_gameplay");
    EXPECT_EQ(service->AudioFiles()[0].Type(), AudioService::AudioType::Music);
    for (std::size_t f = 1; f < service->AudioFiles().size(); ++f)
        EXPECT_EQ(service->AudioFiles()[f].Type(), AudioService::AudioType::Sound);
}

}  // namespace
