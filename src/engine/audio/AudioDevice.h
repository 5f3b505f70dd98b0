#pragma once
// The audio output: the system's default sound device, or, when there is none (or when
// asked, as headless runs do), a loopback device that mixes only when told to. Loopback
// mixing depends on nothing but the frames asked for, so tests can read what was heard.
#include "engine/core/Handle.h"

#include <cstdint>
#include <memory>
#include <span>

namespace engine {

class AudioTap;
class Engine;
namespace audio_detail {
class AlContext;
class LoopbackMixer;
}  // namespace audio_detail

enum class LoopbackFormat { Float32, Int16 };

struct AudioDeviceConfig {
    bool headless = false;  // go straight to the loopback device (no sound card is tried)
    int sampleRate = 48000;  // loopback only; a real device mixes at its own rate
    LoopbackFormat format = LoopbackFormat::Float32;
    int chunkFrames = 4800;  // loopback: the largest single render, and what LastRendered() holds
};

class AudioDevice {
public:
    static constexpr int kChannels = 2;  // stereo, interleaved

    explicit AudioDevice(const AudioDeviceConfig& config = {});
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool IsOpen() const { return _context != nullptr; }
    bool IsLoopback() const;
    int SampleRate() const;

    // Loopback: mixes `frames` frames (in chunks of at most chunkFrames); LastRendered()
    // then holds the last chunk. Does nothing on a real device.
    void Render(int frames);
    // Interleaved stereo samples in [-1, 1] of the last chunk rendered.
    std::span<const float> LastRendered() const;
    // Loopback: mixes straight into the caller's buffer (size a multiple of kChannels); false
    // when the buffer's type is not the device's format or the device is not loopback.
    bool RenderInto(std::span<float> interleaved);
    bool RenderInto(std::span<std::int16_t> interleaved);

    // Becomes the engine's device (Engine::Audio()). Loopback: at the start of each of the
    // engine's frames, mixes that frame's time worth of samples (the fraction of a sample left
    // over carries to the next frame). The hook stays harmless after this device is gone.
    void AttachTo(Engine& engine);

    // Loopback: `tap` hears every chunk mixed from now on (nullptr stops it); false on a real
    // device, whose mix the game cannot read.
    bool SetTap(AudioTap* tap);

    // Master gain of everything heard, clamped to [0, 1].
    void SetListenerGain(float gain);
    float ListenerGain() const;

    // For the audio layer's clips and voices.
    const std::shared_ptr<audio_detail::AlContext>& Context() const { return _context; }

private:
    std::shared_ptr<audio_detail::AlContext> _context;
    std::shared_ptr<audio_detail::LoopbackMixer> _mixer;
    Handle<Engine> _engine;  // the one attached to, if any
};

}  // namespace engine
