/*
 * Applies a component's volume to the whole context while it is enabled, and puts full gain back
 * when it is disabled.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AlContext.h"
#include "engine/audio/AudioDevice.h"

#include <algorithm>

namespace engine {

AudioListener::AudioListener(AudioDevice& device) : _context(device.Context()) {}

AudioListener::~AudioListener() = default;

void AudioListener::SetVolume(float volume) {
    _volume = volume == volume ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    // A disabled listener just stores the value; OnEnable applies it later.
    if (_context && IsActiveAndEnabled()) _context->SetListenerGain(_volume);
}

void AudioListener::OnEnable() {
    if (_context) _context->SetListenerGain(_volume);
}

void AudioListener::OnDisable() {
    if (_context) _context->SetListenerGain(1.0f);
}

}  // namespace engine
