#pragma once
// Hears every chunk the loopback device mixes, as interleaved stereo floats in [-1, 1].
#include <span>

namespace engine {

class AudioTap {
public:
    virtual ~AudioTap() = default;
    virtual void OnMixed(std::span<const float> interleaved, int sampleRate) = 0;
};

}  // namespace engine
