// A small RIFF/WAVE reader: walks the chunks, takes "fmt " and "data", converts to int16.
#include "engine/audio/AudioDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Built byte by byte, so the value is read as little-endian on any machine and p needs no
// alignment. Each byte is widened to unsigned first: shifting 0x80 or more by 24 would reach the
// sign bit of an int. The caller makes sure that four bytes are there.
std::uint32_t ReadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t ReadU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

struct Format {
    std::uint16_t tag = 0;
    int channels = 0;
    int sampleRate = 0;
    int bits = 0;
};

bool Fail(std::string& problem, const char* why) {
    problem = why;
    return false;
}

// Reads bits / 8 bytes at p. DecodeWav has refused every other encoding before the first call, so
// a float is 32 bits wide here and the default case can only be 32-bit PCM.
std::int16_t ConvertSample(const std::uint8_t* p, const Format& f) {
    if (f.tag == kFormatFloat) {
        float v = 0;
        std::uint32_t raw = ReadU32(p);
        std::memcpy(&v, &raw, sizeof v);
        // NaN would pass through clamp unchanged and has no integer value for lrint to give, so it
        // becomes silence, as do the infinities. Finite values are clamped: 1.5 gives 32767 and -1
        // gives -32767.
        if (!std::isfinite(v)) v = 0;
        return static_cast<std::int16_t>(std::lrint(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    }
    switch (f.bits) {
        // 8-bit samples are unsigned with silence at 128: 128 gives 0, 255 gives 32512 and 0 gives
        // -32768.
        case 8: return static_cast<std::int16_t>((static_cast<int>(p[0]) - 128) << 8);
        case 16: return static_cast<std::int16_t>(ReadU16(p));
        // Keeps the upper two of the three bytes; p[0] is dropped without rounding.
        case 24: return static_cast<std::int16_t>(p[1] | p[2] << 8);
        default: return static_cast<std::int16_t>(p[2] | p[3] << 8);  // 32: keep the top 16 bits
    }
}

}  // namespace

// Collects format and data in one walk, in whichever order they come, and judges them afterwards.
// out is touched only once every check has passed, so a failure leaves it as it was.
bool DecodeWav(std::span<const std::uint8_t> bytes, PcmData& out, std::string& problem) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return Fail(problem, "not a RIFF/WAVE file");

    Format format;
    bool haveFormat = false;
    std::span<const std::uint8_t> data;
    bool haveData = false;
    std::size_t at = 12;
    // Room for a whole chunk header is checked here, which also keeps the subtractions from
    // bytes.size() below from wrapping.
    while (at + 8 <= bytes.size()) {
        const std::uint8_t* header = bytes.data() + at;
        const std::size_t size = ReadU32(header + 4);
        const std::size_t bodyStart = at + 8;
        // A truncated last chunk keeps what is there (writers that died mid-file are common).
        const std::size_t available = std::min(size, bytes.size() - bodyStart);
        const std::uint8_t* body = bytes.data() + bodyStart;
        if (std::memcmp(header, "fmt ", 4) == 0) {
            if (available < 16) return Fail(problem, "format chunk too short");
            format.tag = ReadU16(body);
            format.channels = ReadU16(body + 2);
            // Capped before the cast, since a rate beyond the int range could turn negative.
            format.sampleRate = static_cast<int>(std::min<std::uint32_t>(ReadU32(body + 4), 1'000'000));
            format.bits = ReadU16(body + 14);
            if (format.tag == kFormatExtensible) {
                if (available < 26) return Fail(problem, "format chunk too short");
                format.tag = ReadU16(body + 24);  // the sub-format GUID starts with the plain tag
            }
            haveFormat = true;
        } else if (std::memcmp(header, "data", 4) == 0 && !haveData) {
            // The first data chunk wins, while a later format chunk replaces an earlier one.
            data = bytes.subspan(bodyStart, available);
            haveData = true;
        }
        // Nothing can follow a chunk that claims more than is left, and stopping here keeps the
        // sum below within the file, give or take the pad byte.
        if (size > bytes.size() - bodyStart) break;
        at = bodyStart + size + (size & 1);  // chunks are padded to even sizes
    }

    if (!haveFormat) return Fail(problem, "no format chunk");
    if (!haveData) return Fail(problem, "no data chunk");
    const bool pcm = format.tag == kFormatPcm &&
                     (format.bits == 8 || format.bits == 16 || format.bits == 24 || format.bits == 32);
    const bool flt = format.tag == kFormatFloat && format.bits == 32;
    if (!pcm && !flt) return Fail(problem, "unsupported sample encoding");
    if (format.channels != 1 && format.channels != 2) return Fail(problem, "unsupported channel count");
    if (format.sampleRate < 1000) return Fail(problem, "bad sample rate");

    // A trailing partial frame is dropped: 10 bytes of 16-bit stereo at 4 bytes a frame make 2
    // frames, so 4 samples, and 2 bytes are left over.
    const std::size_t bytesPerFrame = static_cast<std::size_t>(format.bits / 8) * format.channels;
    const std::size_t frames = data.size() / bytesPerFrame;
    if (frames == 0) return Fail(problem, "no samples");

    out.channels = format.channels;
    out.sampleRate = format.sampleRate;
    out.samples.resize(frames * format.channels);
    const std::size_t step = format.bits / 8;
    for (std::size_t i = 0; i < out.samples.size(); ++i) out.samples[i] = ConvertSample(data.data() + i * step, format);
    return true;
}

bool DecodeAudio(std::span<const std::uint8_t> bytes, PcmData& out, std::string& problem) {
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) return DecodeWav(bytes, out, problem);
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return DecodeOggVorbis(bytes, out, problem);
    problem = "neither a WAV nor an Ogg Vorbis file";
    return false;
}

}  // namespace engine
