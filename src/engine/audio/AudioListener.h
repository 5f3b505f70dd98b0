#pragma once
// The ears of the scene: while enabled, its volume is the device's master gain.
#include "engine/core/Component.h"

#include <memory>

namespace engine {

class AudioDevice;
namespace audio_detail {
class AlContext;
}

class AudioListener final : public Component {
public:
    explicit AudioListener(AudioDevice& device);
    ~AudioListener() override;

    float Volume() const { return _volume; }
    void SetVolume(float volume);  // clamped to [0, 1]

protected:
    void OnEnable() override;
    void OnDisable() override;  // back to full gain

private:
    std::shared_ptr<audio_detail::AlContext> _context;  // empty without a device
    float _volume = 1;
};

}  // namespace engine
