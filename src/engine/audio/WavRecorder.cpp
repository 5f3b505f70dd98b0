/*
 * Streams mixed float sound to disk as 16-bit samples behind a fixed 44-byte header. The
 * constructor writes that header with a data size of zero to reserve its place, OnMixed appends
 * chunks, and Close goes back to the start to write it again with the real size. The open file
 * handle doubles as the recording state: once Close has cleared it, further chunks and further
 * closes do nothing. Errors after opening go through Fail, which logs and closes, so what was
 * recorded up to then still gets its sizes.
 */
#include "engine/audio/WavRecorder.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;
constexpr std::size_t kHeaderSize = 44;
// A RIFF size is 32 bits: stop before the data would overflow it.
constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - (kHeaderSize - 8);

void Put32(std::array<unsigned char, kHeaderSize>& h, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) h[at + i] = static_cast<unsigned char>(v >> (8 * i));
}
void Put16(std::array<unsigned char, kHeaderSize>& h, std::size_t at, std::uint16_t v) {
    h[at] = static_cast<unsigned char>(v);
    h[at + 1] = static_cast<unsigned char>(v >> 8);
}

// The RIFF size leaves out the first 8 bytes, hence 36 + dataBytes. One second at 48000 Hz has
// 192000 data bytes, which is also the byte rate at offset 28, and a RIFF size of 192036.
std::array<unsigned char, kHeaderSize> Header(int sampleRate, std::uint32_t dataBytes) {
    std::array<unsigned char, kHeaderSize> h{};
    const auto text = [&](std::size_t at, const char* four) { std::copy(four, four + 4, h.begin() + static_cast<long>(at)); };
    text(0, "RIFF");
    Put32(h, 4, 36 + dataBytes);
    text(8, "WAVE");
    text(12, "fmt ");
    Put32(h, 16, 16);
    Put16(h, 20, 1);  // PCM
    Put16(h, 22, kChannels);
    Put32(h, 24, static_cast<std::uint32_t>(sampleRate));
    Put32(h, 28, static_cast<std::uint32_t>(sampleRate * kChannels * kBytesPerSample));
    Put16(h, 32, kChannels * kBytesPerSample);
    Put16(h, 34, 8 * kBytesPerSample);
    text(36, "data");
    Put32(h, 40, dataBytes);
    return h;
}

}  // namespace

WavRecorder::WavRecorder(std::filesystem::path path, int sampleRate) : _path(std::move(path)), _sampleRate(sampleRate) {
    _file = std::fopen(_path.c_str(), "wb");
    if (!_file) {
        LogError("[Audio | WavRecorder] cannot write '{}'; the sound is not recorded", _path.string());
        return;
    }
    const auto header = Header(_sampleRate, 0);
    if (std::fwrite(header.data(), 1, header.size(), _file) != header.size()) Fail("write the header of");
}

WavRecorder::~WavRecorder() { Close(); }

void WavRecorder::OnMixed(std::span<const float> interleaved, int sampleRate) {
    if (!_file) return;
    // The header holds a single rate for the whole file, so a chunk at another rate would play at
    // the wrong speed.
    if (sampleRate != _sampleRate) {
        Fail("keep one sample rate in");
        return;
    }
    // Checked before writing, so the total still fits the 32-bit casts in Close.
    if ((_samplesWritten + interleaved.size()) * kBytesPerSample > kMaxDataBytes) {
        Fail("fit more sound into");
        return;
    }
    if (_buffer.size() < interleaved.size()) _buffer.resize(interleaved.size());
    for (std::size_t i = 0; i < interleaved.size(); ++i) {
        const float clamped = std::clamp(interleaved[i], -1.0f, 1.0f);
        _buffer[i] = static_cast<std::int16_t>(std::lrint(clamped * 32767.0f));
    }
    // The buffer never shrinks and may hold old samples past this chunk, so the count comes from
    // interleaved.
    if (std::fwrite(_buffer.data(), sizeof(std::int16_t), interleaved.size(), _file) != interleaved.size()) {
        Fail("write to");
        return;
    }
    // Counts single samples, not frames, and only after a full write, so the header does not claim
    // a chunk that failed.
    _samplesWritten += interleaved.size();
}

void WavRecorder::Close() {
    if (!_file) return;
    const auto header = Header(_sampleRate, static_cast<std::uint32_t>(_samplesWritten * kBytesPerSample));
    const bool ok = std::fseek(_file, 0, SEEK_SET) == 0 && std::fwrite(header.data(), 1, header.size(), _file) == header.size();
    // Closed even if the header could not be rewritten; buffered data may reach the disk only now,
    // so this result counts too.
    const bool closed = std::fclose(_file) == 0;
    _file = nullptr;
    if (!ok || !closed)
        LogError("[Audio | WavRecorder] could not finish '{}'; the recording may be unreadable", _path.string());
    else
        LogInfo("[Audio | WavRecorder] {:.2f} seconds of sound in '{}'", static_cast<double>(FramesWritten()) / _sampleRate,
                _path.string());
}

void WavRecorder::Fail(const char* what) {
    LogError("[Audio | WavRecorder] could not {} '{}'; recording stops here", what, _path.string());
    Close();
}

}  // namespace engine
