/*
 * Builds a complete WAV file in memory: a 44-byte header, then two bytes per sample. The Put
 * helpers append the low byte first, as the format requires, whatever the byte order of the host.
 * An empty buffer gives just the header.
 */
#include "WavWriter.h"

#include <algorithm>
#include <cmath>

namespace sfx {
namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

std::vector<std::uint8_t> EncodeWav16(const Buffer& samples, int sampleRate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 - 8 = 36.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, static_cast<std::uint32_t>(sampleRate));
    Put32(out, static_cast<std::uint32_t>(sampleRate * 2));
    Put16(out, 2);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (const double s : samples) {
        // Clamping first keeps the cast in range. Full scale maps to 32767 and -32767, and adding
        // 0.5 before floor rounds to the nearest step.
        const double scaled = std::clamp(s, -1.0, 1.0) * 32767.0;
        const auto value = static_cast<std::int16_t>(std::floor(scaled + 0.5));
        Put16(out, static_cast<std::uint16_t>(value));
    }
    return out;
}

}  // namespace sfx
