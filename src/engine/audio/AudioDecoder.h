#pragma once
// Decoders of the clip formats, told apart by their first bytes, not by file names.
// On failure they return false and say why in `problem` (a short phrase for log lines).
#include "engine/audio/PcmData.h"

#include <cstdint>
#include <span>
#include <string>

namespace engine {

// RIFF/WAVE: PCM 8, 16, 24 or 32-bit, or 32-bit float; mono or stereo.
bool DecodeWav(std::span<const std::uint8_t> bytes, PcmData& out, std::string& problem);
// Ogg Vorbis, mono or stereo.
bool DecodeOggVorbis(std::span<const std::uint8_t> bytes, PcmData& out, std::string& problem);
// Either of the above, by signature.
bool DecodeAudio(std::span<const std::uint8_t> bytes, PcmData& out, std::string& problem);

}  // namespace engine
