/*
 * Checks how clips come to exist: from a file, from samples in memory, or from a resource name
 * resolved under the engine's asset root. The file tests write small WAVs or broken bytes into a
 * temporary folder, load them on a headless device, and read both the returned pointer and the
 * captured log. Failure is expected as a null pointer plus a logged error naming the clip, not as
 * an exception. The last test covers the lifetime rule between a clip and the device it was made
 * on.
 */
#include "AudioTestSupport.h"
#include "support/WavBytes.h"
#include "support/TemporaryFolder.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Creates the parent folders first, since an ofstream doesn't, and "Audio/Pop.wav" below needs
// one. The stream closes on return, so the bytes are on disk before a test loads the file.
void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// All samples are zero, as the tests only look at the format and the length. At 22050 Hz the data
// is 22050 bytes, which is 11025 frames or 0.5 s. Use an even rate: an odd one would end in half a
// frame.
std::vector<std::uint8_t> HalfSecondWav(int rate) {
    audio_test::WavLayout layout;
    layout.rate = rate;
    layout.data.assign(static_cast<std::size_t>(rate), 0);  // rate / 2 frames of 2 bytes
    return audio_test::MakeWav(layout);
}

// Members are built in this order and destroyed in reverse. The log sink therefore exists before
// the device opens and still exists when it closes, so nothing the device reports is missed.
class AudioClipTest : public ::testing::Test {
protected:
    test::TemporaryFolder _folder;
    engine::MemoryLogSink _log;
    engine::AudioDevice _device{audio_test::Headless()};
};

TEST_F(AudioClipTest, LoadsAWavFile) {
    WriteFile(_folder / "Blip.wav", HalfSecondWav(22050));
    const auto clip = engine::AudioClip::Load(_device, _folder / "Blip.wav");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "Blip");
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->Frequency(), 22050);
    EXPECT_EQ(clip->Samples(), 11025u);
    EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
    EXPECT_NE(clip->BufferId(), 0u);
    EXPECT_TRUE(_log.Entries().empty());
}

TEST_F(AudioClipTest, FailuresLogOneLineNamingTheClip) {
    WriteFile(_folder / "Garbage.wav", {'n', 'o', 'p', 'e'});
    WriteFile(_folder / "Broken.ogg", {'O', 'g', 'g', 'S', 0, 0, 0});
    // A folder with a clip's name: the path exists but holds no file, and it has to be reported as
    // not found.
    std::filesystem::create_directories(_folder / "Folder.wav");
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"Missing.wav", "Couldn't load audio clip 'Missing': file not found"},
        {"Garbage.wav", "Couldn't load audio clip 'Garbage': neither a WAV nor an Ogg Vorbis file"},
        {"Broken.ogg", "Couldn't load audio clip 'Broken': not a decodable Ogg Vorbis stream"},
        {"Folder.wav", "Couldn't load audio clip 'Folder': file not found"},
    };
    for (const auto& [file, line] : cases) {
        SCOPED_TRACE(file);
        // Emptied for each case, so the single entry expected below belongs to this load alone.
        _log.Clear();
        EXPECT_EQ(engine::AudioClip::Load(_device, _folder / file), nullptr);
        ASSERT_EQ(_log.Entries().size(), 1u);
        EXPECT_EQ(_log.Entries()[0].line, line);
        EXPECT_EQ(_log.Entries()[0].level, engine::LogLevel::Error);
    }
}

// Channels and sample rate are valid, which leaves the missing samples as the only ground for
// refusal.
TEST_F(AudioClipTest, FromPcmRefusesEmptySamples) {
    engine::PcmData empty;
    empty.channels = 1;
    empty.sampleRate = 48000;
    EXPECT_EQ(engine::AudioClip::FromPcm(_device, "Empty", empty), nullptr);
    EXPECT_EQ(_log.Count("Couldn't load audio clip 'Empty'"), 1);
}

TEST_F(AudioClipTest, ResourcesWithoutExtensionFindWavThenOgg) {
    engine::EngineConfig config;
    config.assetRoot = _folder.Path().string();
    engine::Engine engine(config);
    WriteFile(_folder / "Audio" / "Pop.wav", HalfSecondWav(48000));

    const auto pop = engine::AudioClip::LoadResource(_device, engine, "Audio/Pop");
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->Name(), "Pop");
    EXPECT_NE(engine::AudioClip::LoadResource(_device, engine, "Audio/Pop.wav"), nullptr);

    EXPECT_EQ(engine::AudioClip::LoadResource(_device, engine, "Audio/Nothing"), nullptr);
    EXPECT_TRUE(_log.Contains("Couldn't load audio clip 'Nothing'"));
    _log.Clear();
    // The path climbs out of the asset root and is refused. The message still names the clip by
    // the last part of the path, 'Pop'.
    EXPECT_EQ(engine::AudioClip::LoadResource(_device, engine, "../Audio/Pop"), nullptr);
    EXPECT_TRUE(_log.Contains("Couldn't load audio clip 'Pop'"));
}

TEST_F(AudioClipTest, ClipsOutliveTheirDevice) {
    // Declared outside the block so that the clip is still held after the device is destroyed. Its
    // frame count must stay readable then: 0.1 s at 48000 Hz is 4800.
    std::shared_ptr<engine::AudioClip> clip;
    {
        engine::AudioDevice other(audio_test::Headless());
        clip = engine::AudioClip::FromPcm(other, "Tone", audio_test::Tone(440, 0.1));
    }
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Samples(), 4800u);
    clip.reset();  // its buffer goes with the device's context, after it
}

}  // namespace
