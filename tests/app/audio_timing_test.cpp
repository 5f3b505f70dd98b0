// The game's sound checked end to end: a run recorded with --audio-out, the win screen's
// fanfare found in the mix by its waveform and timed against the moment the screen came.
#include "GameProcess.h"
#include "support/TemporaryFolder.h"

#include "engine/core/AssetRoot.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/PcmData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    // Binary mode and stream-buffer iterators pass the bytes on unchanged, with no white space
    // skipped. A file that cannot be opened gives an empty vector.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Mono floats at `rate`, resampled linearly when the source has another rate.
std::vector<float> Mono(const engine::PcmData& pcm, int rate) {
    // Samples are interleaved, so one frame is `channels` values in a row; `channels` must not be
    // zero.
    const std::size_t frames = pcm.samples.size() / static_cast<std::size_t>(pcm.channels);
    std::vector<float> source(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        float sum = 0;
        for (int c = 0; c < pcm.channels; ++c) sum += pcm.samples[i * static_cast<std::size_t>(pcm.channels) + c];
        // Averages the channels and scales 16-bit values to about -1 to 1. A stereo frame of 16384
        // and 0 gives 16384 / 65536 = 0.25.
        source[i] = sum / (32768.0f * static_cast<float>(pcm.channels));
    }
    if (pcm.sampleRate == rate) return source;
    // Source frames per output frame. From 22050 to 44100 Hz the step is 0.5: the output is twice
    // as long, and out[1] lies halfway between source[0] and source[1].
    const double step = static_cast<double>(pcm.sampleRate) / rate;
    std::vector<float> out(static_cast<std::size_t>(static_cast<double>(frames) / step));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double at = static_cast<double>(i) * step;
        const auto k = static_cast<std::size_t>(at);
        // The last source frame has no successor, so its own value is held instead of reading past
        // the end.
        const float next = k + 1 < frames ? source[k + 1] : source[k];
        out[i] = source[k] + static_cast<float>(at - static_cast<double>(k)) * (next - source[k]);
    }
    return out;
}

TEST(AudioTimingTest, TheWinFanfareStartsAsTheWinScreenComes) {
    test::TemporaryFolder folder;
    const auto wav = folder.Path() / "mix.wav";
    const auto run = app_test::RunGame("--headless --autoplay --seconds 20 --accept-terms --data-dir '" +
                                       folder.Path().string() + "' --audio-out '" + wav.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::smatch found;
    ASSERT_TRUE(std::regex_search(run.output, found, std::regex(R"(WinScreen at ([0-9.]+) game seconds)"))) << run.output;
    // In game seconds, not wall-clock time: a headless run goes faster than real time, and the
    // recording is measured against the game's clock.
    const double shownAt = std::stod(found[1]);

    engine::PcmData recorded, clip;
    std::string problem;
    ASSERT_TRUE(engine::DecodeWav(ReadBytes(wav), recorded, problem)) << problem;
    ASSERT_TRUE(engine::DecodeWav(ReadBytes(std::filesystem::path(engine::DefaultAssetRoot()) / "Audio" / "WinScreenFanfare.wav"),
                                  clip, problem))
        << problem;
    // The clip is brought to the recording's rate, so that one lag step means one sample in both.
    const int rate = recorded.sampleRate;
    const std::vector<float> mix = Mono(recorded, rate);
    const std::vector<float> fanfare = Mono(clip, rate);

    // The fanfare's first sounding stretch is the pattern to look for.
    std::size_t start = 0;
    while (start < fanfare.size() && std::fabs(fanfare[start]) < 0.01f) ++start;
    // At most 4096 samples are compared, which bounds the cost of each lag. A clip that is silent
    // throughout leaves a length of 0 and fails the check below.
    const std::size_t length = std::min<std::size_t>(4096, fanfare.size() - start);
    ASSERT_GT(length, 1024u);
    double patternNorm = 0;
    for (std::size_t i = 0; i < length; ++i) patternNorm += fanfare[start + i] * fanfare[start + i];

    const auto expected = static_cast<long>(shownAt * rate);
    // The search covers half a second on either side of the expected sample and does not begin
    // before the recording does.
    const long from = std::max(0L, expected - rate / 2), to = expected + rate / 2;
    long bestLag = -1;
    double best = 0;
    // `lag` is where the clip's very first sample would lie in the mix. The leading silence is
    // added back when reading, so the result times the start of playback, not the first audible
    // sample.
    for (long lag = from; lag < to && lag + static_cast<long>(start + length) < static_cast<long>(mix.size()); ++lag) {
        double dot = 0, norm = 0;
        for (std::size_t i = 0; i < length; ++i) {
            const float m = mix[static_cast<std::size_t>(lag) + start + i];
            dot += m * fanfare[start + i];
            norm += m * m;
        }
        // Dividing by both energies makes the score independent of volume: 1 is a perfect match,
        // and other sounds in the mix lower it. Silence has no energy and scores 0 instead of
        // dividing by zero.
        const double correlation = norm > 0 ? dot / std::sqrt(norm * patternNorm) : 0;
        if (correlation > best) best = correlation, bestLag = lag;
    }
    ASSERT_GT(best, 0.4) << "the fanfare is in the mix near the win screen";
    // Turns samples into 60 Hz frames. At 48000 Hz a frame is 800 samples, so a fanfare 1200
    // samples late is 1.5 frames off and still passes.
    const double frames = static_cast<double>(bestLag - expected) / (rate / 60.0);
    EXPECT_LE(std::fabs(frames), 2.0) << "it starts " << frames << " frames from the win screen";
}

}  // namespace
