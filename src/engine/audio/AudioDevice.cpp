#include "engine/audio/AudioDevice.h"

#include "engine/audio/AlContext.h"
#include "engine/audio/LoopbackMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

// Devices alive in this process, oldest first; Current() is the newest.
std::vector<AudioDevice*>& LiveDevices() {
    static std::vector<AudioDevice*> devices;
    return devices;
}

}  // namespace

AudioDevice::AudioDevice(const AudioDeviceConfig& config) {
    using audio_detail::AlContext;
    if (!config.headless) context_ = AlContext::OpenDefault();
    if (!context_) {
        const auto type = config.format == LoopbackFormat::Float32 ? audio_detail::RenderType::Float32
                                                                   : audio_detail::RenderType::Int16;
        context_ = AlContext::OpenLoopback(config.sampleRate, type);
        if (context_) {
            mixer_ = std::make_shared<audio_detail::LoopbackMixer>(context_, config.chunkFrames);
            if (!config.headless) LogInfo("no sound device; mixing silently through the loopback device");
        } else {
            LogError("[AudioDevice] No sound device and no loopback device; the game stays silent");
        }
    }
    LiveDevices().push_back(this);
}

AudioDevice::~AudioDevice() {
    auto& devices = LiveDevices();
    devices.erase(std::remove(devices.begin(), devices.end(), this), devices.end());
}

AudioDevice* AudioDevice::Current() {
    const auto& devices = LiveDevices();
    return devices.empty() ? nullptr : devices.back();
}

bool AudioDevice::IsLoopback() const { return mixer_ != nullptr; }

int AudioDevice::SampleRate() const { return context_ ? context_->SampleRate() : 0; }

void AudioDevice::Render(int frames) {
    if (mixer_) mixer_->Render(frames);
}

std::span<const float> AudioDevice::LastRendered() const {
    return mixer_ ? mixer_->LastRendered() : std::span<const float>{};
}

bool AudioDevice::RenderInto(std::span<float> interleaved) { return mixer_ && mixer_->RenderInto(interleaved); }

bool AudioDevice::RenderInto(std::span<std::int16_t> interleaved) { return mixer_ && mixer_->RenderInto(interleaved); }

void AudioDevice::AttachTo(Engine& engine) {
    if (!mixer_) return;
    Engine* const host = &engine;
    engine.AddFrameStartHook([host, weak = std::weak_ptr<audio_detail::LoopbackMixer>(mixer_)] {
        if (const auto mixer = weak.lock()) mixer->Advance(host->GetTime().DeltaTime());
    });
}

void AudioDevice::SetListenerGain(float gain) {
    if (context_) context_->SetListenerGain(gain == gain ? std::clamp(gain, 0.0f, 1.0f) : 1.0f);
}

float AudioDevice::ListenerGain() const { return context_ ? context_->ListenerGain() : 1.0f; }

}  // namespace engine
