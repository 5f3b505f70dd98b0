#pragma once
// Builds RIFF/WAVE files byte by byte: clips for test asset folders, and broken ones for
// the decoder tests.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace audio_test {

inline void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}
inline void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

struct WavLayout {
    std::uint16_t tag = 1;  // 1 PCM, 3 float, 0xFFFE extensible
    int channels = 1;
    int rate = 48000;
    int bits = 16;
    std::vector<std::uint8_t> data;  // the sample bytes as stored
    bool extraChunk = false;         // a "LIST" chunk of odd size before the data
};

inline std::vector<std::uint8_t> MakeWav(const WavLayout& s) {
    std::vector<std::uint8_t> out;
    PutTag(out, "RIFF");
    PutU32(out, 0);  // patched below
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    const bool extensible = s.tag == 0xFFFE;
    PutU32(out, extensible ? 40 : 16);
    PutU16(out, s.tag);
    PutU16(out, static_cast<std::uint32_t>(s.channels));
    PutU32(out, static_cast<std::uint32_t>(s.rate));
    PutU32(out, static_cast<std::uint32_t>(s.rate * s.channels * s.bits / 8));
    PutU16(out, static_cast<std::uint32_t>(s.channels * s.bits / 8));
    PutU16(out, static_cast<std::uint32_t>(s.bits));
    if (extensible) {
        PutU16(out, 22);
        PutU16(out, static_cast<std::uint32_t>(s.bits));
        PutU32(out, 0);
        PutU16(out, 1);  // the GUID of plain PCM starts with the tag
        for (int i = 0; i < 14; ++i) out.push_back(0);
    }
    if (s.extraChunk) {
        PutTag(out, "LIST");
        PutU32(out, 3);
        out.insert(out.end(), {'a', 'b', 'c', 0});  // odd size plus its pad byte
    }
    PutTag(out, "data");
    PutU32(out, static_cast<std::uint32_t>(s.data.size()));
    out.insert(out.end(), s.data.begin(), s.data.end());
    const auto riffSize = static_cast<std::uint32_t>(out.size() - 8);
    std::memcpy(out.data() + 4, &riffSize, 4);  // little-endian host
    return out;
}

}  // namespace audio_test
