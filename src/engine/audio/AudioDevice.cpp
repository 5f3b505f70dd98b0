/*
 * Chooses an output once, at construction, and passes calls on to it. With a real device there is
 * a context and no mixer, with loopback there are both, and with neither the device stays closed
 * and its calls do nothing or return defaults. The presence of the mixer is therefore what marks a
 * loopback device.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/audio/AlContext.h"
#include "engine/audio/LoopbackMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <vector>

namespace engine {

AudioDevice::AudioDevice(const AudioDeviceConfig& config) {
    using audio_detail::AlContext;
    if (!config.headless) _context = AlContext::OpenDefault();
    // Reached without a context in two cases: a headless run, which skipped the default device,
    // and a machine where opening it failed.
    if (!_context) {
        const auto type = config.format == LoopbackFormat::Float32 ? audio_detail::RenderType::Float32
                                                                   : audio_detail::RenderType::Int16;
        _context = AlContext::OpenLoopback(config.sampleRate, type);
        if (_context) {
            _mixer = std::make_shared<audio_detail::LoopbackMixer>(_context, config.chunkFrames);
            if (!config.headless) LogInfo("[Audio | Device] No sound device; the game plays silently");
        } else {
            LogError("[AudioDevice] No sound device and no loopback device; the game stays silent");
        }
    }
}

// The tap is kept as a plain pointer, so the caller must clear it with nullptr before destroying
// the tap.
bool AudioDevice::SetTap(AudioTap* tap) {
    if (!_mixer) return false;
    _mixer->SetTap(tap);
    return true;
}

AudioDevice::~AudioDevice() {
    // Clears the engine's pointer only while it still names this device, so a device attached
    // later stays in place.
    if (Engine* engine = _engine.Get(); engine && engine->Audio() == this) engine->SetAudio(nullptr);
}

bool AudioDevice::IsLoopback() const { return _mixer != nullptr; }

int AudioDevice::SampleRate() const { return _context ? _context->SampleRate() : 0; }

void AudioDevice::Render(int frames) {
    if (_mixer) _mixer->Render(frames);
}

std::span<const float> AudioDevice::LastRendered() const {
    return _mixer ? _mixer->LastRendered() : std::span<const float>{};
}

bool AudioDevice::RenderInto(std::span<float> interleaved) { return _mixer && _mixer->RenderInto(interleaved); }

bool AudioDevice::RenderInto(std::span<std::int16_t> interleaved) { return _mixer && _mixer->RenderInto(interleaved); }

void AudioDevice::AttachTo(Engine& engine) {
    _engine = &engine;
    engine.SetAudio(this);
    if (!_mixer) return;
    Engine* const host = &engine;
    // The hook can outlive this device, so it holds the mixer weakly and does nothing once the
    // mixer is gone.
    engine.AddFrameStartHook([host, weak = std::weak_ptr<audio_detail::LoopbackMixer>(_mixer)] {
        if (const auto mixer = weak.lock()) mixer->Advance(host->GetTime().DeltaTime());
    });
}

void AudioDevice::SetListenerGain(float gain) {
    // `gain == gain` is false only for NaN, which std::clamp would let through; NaN becomes full
    // gain.
    if (_context) _context->SetListenerGain(gain == gain ? std::clamp(gain, 0.0f, 1.0f) : 1.0f);
}

float AudioDevice::ListenerGain() const { return _context ? _context->ListenerGain() : 1.0f; }

}  // namespace engine
