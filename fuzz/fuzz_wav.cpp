// Feeds arbitrary bytes to the WAV decoder; what it decodes is whole frames of a format the
// mixer takes.
#include "FuzzDefaults.h"
#include "engine/audio/AudioDecoder.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::PcmData pcm;
    std::string problem;
    if (!engine::DecodeWav(std::span<const std::uint8_t>(data, size), pcm, problem)) return 0;
    if ((pcm.channels != 1 && pcm.channels != 2) || pcm.sampleRate < 1000 || pcm.samples.empty() ||
        pcm.samples.size() % static_cast<std::size_t>(pcm.channels) != 0)
        std::abort();
    return 0;
}
