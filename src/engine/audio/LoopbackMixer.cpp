#include "engine/audio/LoopbackMixer.h"

#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>

namespace engine::audio_detail {

LoopbackMixer::LoopbackMixer(std::shared_ptr<AlContext> context, int chunkFrames)
    : context_(std::move(context)), chunkFrames_(std::max(chunkFrames, 1)) {
    const auto samples = static_cast<std::size_t>(chunkFrames_) * AudioDevice::kChannels;
    floats_.resize(samples);
    if (context_->Type() == RenderType::Int16) shorts_.resize(samples);
}

void LoopbackMixer::RenderChunk(int frames) {
    const auto samples = static_cast<std::size_t>(frames) * AudioDevice::kChannels;
    if (context_->Type() == RenderType::Float32) {
        context_->Render(floats_.data(), frames);
    } else {
        context_->Render(shorts_.data(), frames);
        for (std::size_t i = 0; i < samples; ++i) floats_[i] = static_cast<float>(shorts_[i]) / 32768.0f;
    }
    lastSamples_ = samples;
}

void LoopbackMixer::Render(int frames) {
    while (frames > 0) {
        const int chunk = std::min(frames, chunkFrames_);
        RenderChunk(chunk);
        frames -= chunk;
    }
}

void LoopbackMixer::Advance(double seconds) {
    if (!(seconds > 0)) return;
    pendingFrames_ += seconds * context_->SampleRate();
    const double whole = std::floor(pendingFrames_);
    pendingFrames_ -= whole;
    Render(static_cast<int>(whole));
}

bool LoopbackMixer::RenderInto(std::span<float> interleaved) {
    if (context_->Type() != RenderType::Float32) return false;
    context_->Render(interleaved.data(), static_cast<int>(interleaved.size() / AudioDevice::kChannels));
    return true;
}

bool LoopbackMixer::RenderInto(std::span<std::int16_t> interleaved) {
    if (context_->Type() != RenderType::Int16) return false;
    context_->Render(interleaved.data(), static_cast<int>(interleaved.size() / AudioDevice::kChannels));
    return true;
}

}  // namespace engine::audio_detail
