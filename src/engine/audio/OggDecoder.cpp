// Ogg Vorbis through stb_vorbis (the library is linked; only its declarations are included).
#include "engine/audio/AudioDecoder.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <climits>
#include <cstdlib>
#include <memory>

namespace engine {

// Decodes the whole stream in one call and writes `out` only after every check has passed, so a
// failure leaves it untouched.
bool DecodeOggVorbis(std::span<const std::uint8_t> bytes, PcmData& out, std::string& problem) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        problem = "empty or oversized Ogg Vorbis file";
        return false;
    }
    int channels = 0;
    int rate = 0;
    short* raw = nullptr;
    const int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &raw);
    // The library allocates the samples with malloc; owning them here frees them on each return
    // below, including the refusals.
    const std::unique_ptr<short, decltype(&std::free)> owned(raw, &std::free);
    if (frames <= 0 || !raw) {
        problem = "not a decodable Ogg Vorbis stream";
        return false;
    }
    if (channels != 1 && channels != 2) {
        problem = "unsupported channel count";
        return false;
    }
    out.channels = channels;
    out.sampleRate = rate;
    // `frames` counts samples per channel, so 1000 stereo frames copy 2000 values.
    out.samples.assign(raw, raw + static_cast<std::size_t>(frames) * channels);
    return true;
}

}  // namespace engine
