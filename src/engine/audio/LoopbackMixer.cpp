/*
 * Pulls sound out of a loopback context in bounded chunks. Advance turns elapsed time into frames
 * for Render, which splits them for RenderChunk; that leaves floats for LastRendered and the tap,
 * whatever the device's format. RenderInto bypasses these buffers.
 */
#include "engine/audio/LoopbackMixer.h"

#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>

namespace engine::audio_detail {

LoopbackMixer::LoopbackMixer(std::shared_ptr<AlContext> context, int chunkFrames)
    : _context(std::move(context)), _chunkFrames(std::max(chunkFrames, 1)) {
    const auto samples = static_cast<std::size_t>(_chunkFrames) * AudioDevice::kChannels;
    _floats.resize(samples);
    if (_context->Type() == RenderType::Int16) _shorts.resize(samples);
}

void LoopbackMixer::RenderChunk(int frames) {
    const auto samples = static_cast<std::size_t>(frames) * AudioDevice::kChannels;
    if (_context->Type() == RenderType::Float32) {
        _context->Render(_floats.data(), frames);
    } else {
        _context->Render(_shorts.data(), frames);
        // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1.
        for (std::size_t i = 0; i < samples; ++i) _floats[i] = static_cast<float>(_shorts[i]) / 32768.0f;
    }
    _lastSamples = samples;
    if (_tap) _tap->OnMixed(LastRendered(), _context->SampleRate());
}

void LoopbackMixer::Render(int frames) {
    while (frames > 0) {
        // With chunks of 4800, 10000 frames are mixed as 4800, 4800 and 400, and LastRendered then
        // holds the last 400.
        const int chunk = std::min(frames, _chunkFrames);
        RenderChunk(chunk);
        frames -= chunk;
    }
}

void LoopbackMixer::Advance(double seconds) {
    if (!(seconds > 0)) return;
    // At 48000 Hz, 0.0167 s is 801.6 frames: 801 are mixed and 0.6 is kept, so the next equal step
    // reaches 802.2 and mixes 802.
    _pendingFrames += seconds * _context->SampleRate();
    const double whole = std::floor(_pendingFrames);
    _pendingFrames -= whole;
    Render(static_cast<int>(whole));
}

bool LoopbackMixer::RenderInto(std::span<float> interleaved) {
    if (_context->Type() != RenderType::Float32) return false;
    _context->Render(interleaved.data(), static_cast<int>(interleaved.size() / AudioDevice::kChannels));
    return true;
}

bool LoopbackMixer::RenderInto(std::span<std::int16_t> interleaved) {
    if (_context->Type() != RenderType::Int16) return false;
    _context->Render(interleaved.data(), static_cast<int>(interleaved.size() / AudioDevice::kChannels));
    return true;
}

}  // namespace engine::audio_detail
