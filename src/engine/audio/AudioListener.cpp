#include "engine/audio/AudioListener.h"

#include "engine/audio/AlContext.h"
#include "engine/audio/AudioDevice.h"

#include <algorithm>

namespace engine {

AudioListener::AudioListener()
    : context_(AudioDevice::Current() ? AudioDevice::Current()->Context() : nullptr) {}

AudioListener::AudioListener(AudioDevice& device) : context_(device.Context()) {}

AudioListener::~AudioListener() = default;

void AudioListener::SetVolume(float volume) {
    volume_ = volume == volume ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    if (context_ && IsActiveAndEnabled()) context_->SetListenerGain(volume_);
}

void AudioListener::OnEnable() {
    if (context_) context_->SetListenerGain(volume_);
}

void AudioListener::OnDisable() {
    if (context_) context_->SetListenerGain(1.0f);
}

}  // namespace engine
