#pragma once
// Mono buffers in [-1, 1] to the bytes of a 16-bit PCM WAV file.
#include "Dsp.h"

#include <cstdint>
#include <vector>

namespace sfx {

std::vector<std::uint8_t> EncodeWav16(const Buffer& samples, int sampleRate);

}  // namespace sfx
