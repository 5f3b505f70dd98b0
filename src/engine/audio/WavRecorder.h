#pragma once
// Records what the loopback device mixes to a 16-bit stereo WAV file, written as it goes
// and finished (its sizes filled in) when the recorder closes, so a run's sound can be
// checked end to end. A failed write logs once and stops the recording; the game goes on.
#include "engine/audio/AudioTap.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace engine {

class WavRecorder final : public AudioTap {
public:
    // Opens the file at once; IsRecording() is false (and one line logged) when it cannot.
    WavRecorder(std::filesystem::path path, int sampleRate);
    ~WavRecorder() override;
    WavRecorder(const WavRecorder&) = delete;
    WavRecorder& operator=(const WavRecorder&) = delete;

    void OnMixed(std::span<const float> interleaved, int sampleRate) override;
    // Fills in the header's sizes and closes the file; later chunks are ignored.
    void Close();
    bool IsRecording() const { return _file != nullptr; }
    std::uint64_t FramesWritten() const { return _samplesWritten / 2; }

private:
    void Fail(const char* what);

    std::filesystem::path _path;
    std::FILE* _file = nullptr;
    int _sampleRate;
    std::uint64_t _samplesWritten = 0;
    std::vector<std::int16_t> _buffer;  // grows to the largest chunk once
};

}  // namespace engine
