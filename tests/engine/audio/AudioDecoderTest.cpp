/*
 * Feeds byte vectors built in memory to the decoders and checks the 16-bit samples or the problem
 * text that comes back. The WAV and Ogg decoders are called directly first, then through the
 * function that picks one by looking at the content. Each decoder reports by return value: true
 * with the PCM filled in, or false with a reason in the string argument. The tables give each case
 * a label that SCOPED_TRACE prints when an expectation fails.
 */
#include "support/WavBytes.h"

#include "engine/audio/AudioDecoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using audio_test::MakeWav;
using audio_test::WavLayout;

// Lays the floats out as a WAV data chunk holds them, four bytes each. memcpy copies the host's
// byte order, so this matches WAV's little-endian order on little-endian machines only.
std::vector<std::uint8_t> FloatBytes(std::initializer_list<float> values) {
    std::vector<std::uint8_t> out;
    for (const float v : values) {
        std::uint8_t b[4];
        std::memcpy(b, &v, 4);
        out.insert(out.end(), b, b + 4);
    }
    return out;
}

// One layout to encode and the samples it must decode to, interleaved by channel when there are
// two.
struct GoodWav {
    const char* what;
    WavLayout layout;
    std::vector<std::int16_t> expected;
};

TEST(WavDecoder, DecodesEverySupportedEncoding) {
    // Everything ends up as signed 16-bit. 8-bit data is centred on 128, so 255 becomes 127 << 8
    // and 0 becomes -32768. The 24-bit bytes 11 34 12 are little-endian 0x123411, and dropping the
    // low byte leaves 0x1234; 32-bit data loses its low two bytes. Floats are scaled by 32767: 0.5
    // gives 16383.5, rounded to 16384, and -2.0 is clamped to -1.0, hence -32767 and not -32768.
    const std::vector<GoodWav> cases = {
        {"16-bit mono", {1, 1, 44100, 16, {0x00, 0x00, 0xFF, 0x7F, 0x00, 0x80}}, {0, 32767, -32768}},
        {"16-bit stereo", {1, 2, 22050, 16, {0x01, 0x00, 0xFE, 0xFF}}, {1, -2}},
        {"8-bit unsigned", {1, 1, 8000, 8, {128, 255, 0}}, {0, 127 << 8, -32768}},
        {"24-bit keeps the top bits", {1, 1, 48000, 24, {0x11, 0x34, 0x12}}, {0x1234}},
        {"32-bit keeps the top bits", {1, 1, 48000, 32, {0x11, 0x22, 0x34, 0x12}}, {0x1234}},
        {"float, clamped", {3, 1, 48000, 32, FloatBytes({0.5f, -2.0f})}, {16384, -32767}},
        {"extensible PCM", {0xFFFE, 1, 48000, 16, {0x10, 0x00}}, {16}},
        {"odd-sized chunk before the data", {1, 1, 48000, 16, {0x05, 0x00}, true}, {5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::PcmData pcm;
        std::string problem;
        ASSERT_TRUE(engine::DecodeWav(MakeWav(c.layout), pcm, problem)) << problem;
        EXPECT_EQ(pcm.channels, c.layout.channels);
        EXPECT_EQ(pcm.sampleRate, c.layout.rate);
        EXPECT_EQ(pcm.samples, c.expected);
    }
}

// A stereo 16-bit frame takes 4 bytes, so the 8 data bytes are two frames. Cutting 3 leaves 5
// bytes: one whole frame, and one byte that is dropped. The chunk header still claims 8, so the
// decoder has to go by the bytes that are really there.
TEST(WavDecoder, TruncatedDataKeepsTheWholeFrames) {
    std::vector<std::uint8_t> bytes = MakeWav({1, 2, 48000, 16, {1, 0, 2, 0, 3, 0, 4, 0}});
    bytes.resize(bytes.size() - 3);  // the second frame is cut
    engine::PcmData pcm;
    std::string problem;
    ASSERT_TRUE(engine::DecodeWav(bytes, pcm, problem)) << problem;
    EXPECT_EQ(pcm.Frames(), 1u);
}

// Holds finished bytes rather than a layout, because some of these files, such as one that ends
// after the RIFF header, can't be described by a layout.
struct BadWav {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* problem;
};

TEST(WavDecoder, RefusesBrokenFiles) {
    std::vector<std::uint8_t> noData = MakeWav({1, 1, 48000, 16, {}});
    // A chunk header is 8 bytes, a four-letter id and a 32-bit size. With no samples behind it,
    // removing 8 bytes removes the whole chunk and leaves the format chunk intact. Compare the "no
    // samples" case, where the data chunk is present but empty.
    noData.resize(noData.size() - 8);  // drop the data chunk's header
    std::vector<std::uint8_t> noFormat = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
    // Each problem text is compared exactly, so rewording a message in the decoder means changing
    // it here too. The six-channel case carries 12 bytes, one full frame of 16-bit samples, so
    // only the channel count is at fault.
    const std::vector<BadWav> cases = {
        {"empty", {}, "not a RIFF/WAVE file"},
        {"not RIFF", {'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0}, "not a RIFF/WAVE file"},
        {"no format chunk", noFormat, "no format chunk"},
        {"no data chunk", noData, "no data chunk"},
        {"no samples", MakeWav({1, 1, 48000, 16, {}}), "no samples"},
        {"ADPCM", MakeWav({2, 1, 48000, 4, {0, 0}}), "unsupported sample encoding"},
        {"12-bit", MakeWav({1, 1, 48000, 12, {0, 0}}), "unsupported sample encoding"},
        {"six channels", MakeWav({1, 6, 48000, 16, std::vector<std::uint8_t>(12)}), "unsupported channel count"},
        {"zero rate", MakeWav({1, 1, 0, 16, {0, 0}}), "bad sample rate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::PcmData pcm;
        std::string problem;
        EXPECT_FALSE(engine::DecodeWav(c.bytes, pcm, problem));
        EXPECT_EQ(problem, c.problem);
    }
}

// No Vorbis encoder is available to the build, so only the refusals of the Ogg path are tested
// here; decoding itself is stb_vorbis's.
TEST(OggDecoder, RefusesWhatIsNotAVorbisStream) {
    std::vector<std::uint8_t> pageOnly = {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                          0,   0,   0,   0,   0, 0, 0, 0, 1, 30};
    // The 30 bytes added match the 30 that ends the list above, so the page is complete and the
    // refusal comes from its contents, not from a cut-off end.
    pageOnly.resize(pageOnly.size() + 30, 0);  // a page whose packet is not a Vorbis header
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
        {"empty", {}},
        {"signature only", {'O', 'g', 'g', 'S'}},
        {"a page of something else", pageOnly},
        {"WAV bytes", MakeWav({1, 1, 48000, 16, {0, 0}})},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        engine::PcmData pcm;
        std::string problem;
        EXPECT_FALSE(engine::DecodeOggVorbis(bytes, pcm, problem));
        // Only the presence of a reason is checked, not its wording. The samples must stay empty
        // too, so a failed decode can't pass for a short clip.
        EXPECT_FALSE(problem.empty());
        EXPECT_TRUE(pcm.samples.empty());
    }
}

TEST(AudioDecoder, ChoosesByContent) {
    engine::PcmData pcm;
    std::string problem;
    EXPECT_TRUE(engine::DecodeAudio(MakeWav({1, 1, 48000, 16, {7, 0}}), pcm, problem));
    EXPECT_EQ(pcm.samples, std::vector<std::int16_t>{7});

    // The Ogg signature alone is enough to pick the Ogg decoder. The message is therefore that
    // decoder's refusal, and not the "neither" text that the plain bytes further down get.
    const std::vector<std::uint8_t> ogg = {'O', 'g', 'g', 'S', 1, 2, 3};
    EXPECT_FALSE(engine::DecodeAudio(ogg, pcm, problem));
    EXPECT_EQ(problem, "not a decodable Ogg Vorbis stream");

    const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
    EXPECT_FALSE(engine::DecodeAudio(text, pcm, problem));
    EXPECT_EQ(problem, "neither a WAV nor an Ogg Vorbis file");
}

}  // namespace
