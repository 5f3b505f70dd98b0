/*
 * Checks the rendered clips against the checked-in files and against limits a game sound must
 * meet. The EveryClip tests run once per recipe and share a first rendering through the cache in
 * Rendered; the plain tests cover the manifest, the names the game plays and the total size. The
 * tests read the assets folder but never write to it.
 */
#include "AssetFolder.h"
#include "Clips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace sfx {
// Names the clip in test output instead of dumping its bytes.
inline void PrintTo(const ClipRecipe& clip, std::ostream* out) { *out << clip.name; }
}  // namespace sfx

namespace {

const std::filesystem::path kAudioFolder = std::filesystem::path(sfx_test::AssetFolder()) / "Audio";

// A missing file gives an empty vector, so the comparison fails with a message instead of the test
// crashing.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<double> SamplesOf(const std::vector<std::uint8_t>& wav) {
    std::vector<double> out;
    // Sample data starts after the 44-byte header that EncodeWav16 writes; an odd last byte is
    // ignored. The memcpy takes the host's byte order, so the values are right on little-endian
    // machines.
    for (std::size_t i = 44; i + 1 < wav.size(); i += 2) {
        std::int16_t v = 0;
        std::memcpy(&v, wav.data() + i, 2);
        // The encoder scales by 32767, so full scale reads back as about 0.99997, far inside the
        // peak tolerance used below.
        out.push_back(v / 32768.0);
    }
    return out;
}

// Rendering is the slow part: each clip is rendered once here, and once more to compare.
const std::vector<std::uint8_t>& Rendered(const sfx::ClipRecipe& clip) {
    // Keyed by name, so two recipes must not share one. References into a std::map survive later
    // insertions, which lets callers hold the result while other clips are added.
    static std::map<std::string, std::vector<std::uint8_t>> cache;
    auto [it, added] = cache.try_emplace(clip.name);
    if (added) it->second = sfx::RenderWav(clip);
    return it->second;
}

class EveryClip : public ::testing::TestWithParam<sfx::ClipRecipe> {};

TEST_P(EveryClip, RendersTheSameBytesAsTheCheckedInFileEveryTime) {
    const sfx::ClipRecipe& clip = GetParam();
    const auto& first = Rendered(clip);
    // Calls RenderWav directly, because a second call to Rendered would compare the cached bytes
    // with themselves.
    EXPECT_EQ(first, sfx::RenderWav(clip));
    // A recipe changed without `--target sfx_assets` leaves a stale file behind.
    EXPECT_EQ(first, ReadBytes(kAudioFolder / (clip.name + ".wav"))) << "regenerate assets/Audio";
}

TEST_P(EveryClip, IsAShortWellFormedGameSound) {
    const sfx::ClipRecipe& clip = GetParam();
    const auto& wav = Rendered(clip);
    // An assertion that ends the test, since a file with a header and no data has no first or last
    // sample to read below.
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
    const std::vector<double> s = SamplesOf(wav);
    const double seconds = static_cast<double>(s.size()) / sfx::kRate;
    if (clip.music) {
        EXPECT_GE(seconds, 15.9);
        EXPECT_LE(seconds, 30.0);
    } else {
        // Loops that are not music are held to this range too, such as the one-second buffer of
        // ComboLoop.
        EXPECT_GE(seconds, 0.03);
        EXPECT_LE(seconds, 2.0);
    }
    double peak = 0;
    double largestStep = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        peak = std::max(peak, std::fabs(s[i]));
        if (i) largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
    }
    // The tolerance is about 164 steps of 16 bits, much more than rounding can cause, so a failure
    // means the level itself is off.
    EXPECT_NEAR(peak, clip.peak, 0.005);
    if (clip.loops) {
        // The jump from the last sample back to the first is no larger than any step inside.
        EXPECT_LE(std::fabs(s.front() - s.back()), largestStep);
    } else {
        // One-offs start and end at rest: no click when they begin or are cut off by their end.
        EXPECT_LT(std::fabs(s.front()), 0.01);
        EXPECT_LT(std::fabs(s.back()), 0.01);
    }
}

// Google Test requires these names to be unique and made of letters, digits and underscores, so a
// clip name with a hyphen would fail here.
INSTANTIATE_TEST_SUITE_P(Sfxgen, EveryClip, ::testing::ValuesIn(sfx::AllClips()),
                         [](const ::testing::TestParamInfo<sfx::ClipRecipe>& info) { return info.param.name; });

TEST(Sfxgen, TheCheckedInManifestIsTheGeneratedOne) {
    const std::string manifest = sfx::ManifestJson();
    const auto bytes = ReadBytes(kAudioFolder / "AudioManifest.json");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), manifest);
}

TEST(Sfxgen, EveryNameTheGamePlaysHasAClipWithVoices) {
    const char* const played[] = {
        "mus_gameplay", "UI_StartGame", "CollectPaint", "HitImmovable", "HitMovable", "NewHighscore",
        "NiceComboAppear", "GreatComboAppear", "PerfectComboAppear", "NiceComboLoop", "GreatComboLoop",
        "PerfectComboLoop", "ComboScoreIncrease", "WinScreenConfetti", "WinScreenCounter", "WinScreenFanfare",
        "WinScreenPerfectScore", "WinScreenGreatScore", "WinScreenNiceScore", "WinScreenSfxIn", "WinScreenSfxOut",
        "CarStart", "CarIdle", "CarDriveLow", "CarDriveMed", "CarDriveHigh", "Firework00", "Firework01",
    };
    for (const char* name : played) {
        SCOPED_TRACE(name);
        const sfx::ClipRecipe* clip = sfx::FindClip(name);
        // Ends the whole test at the first missing name, because the next lines dereference the
        // pointer. SCOPED_TRACE puts the name in the failure message.
        ASSERT_NE(clip, nullptr);
        EXPECT_GE(clip->voices, 1);
        EXPECT_LT(clip->voices, 100);  // effect ids stay unique below 100 voices a file
    }
    // This lookup and the ones below are used without a null check: their names are all in the
    // list above, and a missing one would have ended the test there. Keep them listed.
    const sfx::ClipRecipe* music = sfx::FindClip("mus_gameplay");
    EXPECT_TRUE(music->music && music->loops);
    for (const char* loop : {"CarIdle", "CarDriveLow", "NiceComboLoop"}) EXPECT_TRUE(sfx::FindClip(loop)->loops) << loop;
}

TEST(Sfxgen, AllClipsTogetherStayModest) {
    std::uintmax_t total = 0;
    for (const sfx::ClipRecipe& clip : sfx::AllClips()) total += Rendered(clip).size();
    // The limit is 8 * 2^20 bytes, or 8 MiB, headers included.
    EXPECT_LT(total, 8u << 20);
}

}  // namespace
