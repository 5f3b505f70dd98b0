#pragma once
// Internal: renders a loopback context into buffers reserved once, so mixing a frame never
// allocates; also carries the fraction of a sample between engine frames.
#include "engine/audio/AlContext.h"
#include "engine/audio/AudioTap.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine::audio_detail {

class LoopbackMixer {
public:
    LoopbackMixer(std::shared_ptr<AlContext> context, int chunkFrames);

    void Render(int frames);
    // Mixes `seconds` worth of samples; what does not make a whole sample waits for next time.
    void Advance(double seconds);
    std::span<const float> LastRendered() const { return {_floats.data(), _lastSamples}; }
    bool RenderInto(std::span<float> interleaved);
    bool RenderInto(std::span<std::int16_t> interleaved);
    // Hears every chunk Render and Advance mix (not RenderInto's, which the caller owns).
    void SetTap(AudioTap* tap) { _tap = tap; }

private:
    void RenderChunk(int frames);

    std::shared_ptr<AlContext> _context;
    int _chunkFrames;
    std::vector<float> _floats;
    std::vector<std::int16_t> _shorts;  // Int16 devices render here first
    std::size_t _lastSamples = 0;
    double _pendingFrames = 0;
    AudioTap* _tap = nullptr;
};

}  // namespace engine::audio_detail
