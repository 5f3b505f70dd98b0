#pragma once
// Internal: one OpenAL device and its context, shared by the AudioDevice, the clips and the
// voices made on it, so AL names are always deleted while their context still exists.
// Only the audio layer's .cpp files include this (it pulls in the AL headers).
#include <AL/al.h>
#include <AL/alc.h>

#include <memory>

namespace engine::audio_detail {

enum class RenderType { Float32, Int16 };

class AlContext {
public:
    // The system's default output device, or nullptr when there is none.
    static std::shared_ptr<AlContext> OpenDefault();
    // A device mixed on demand by Render (stereo at `sampleRate`), or nullptr when the AL
    // implementation lacks ALC_SOFT_loopback or refuses the format.
    static std::shared_ptr<AlContext> OpenLoopback(int sampleRate, RenderType type);

    ~AlContext();
    AlContext(const AlContext&) = delete;
    AlContext& operator=(const AlContext&) = delete;

    // Makes this context current when it is not; every AL call on its names goes after it.
    void Bind() const;
    bool IsLoopback() const { return _render != nullptr; }
    int SampleRate() const { return _sampleRate; }
    RenderType Type() const { return _type; }
    // Loopback only: mixes `frames` stereo frames into `buffer` (float or int16 per Type()).
    void Render(void* buffer, int frames) const;
    // The master gain of everything heard on this context.
    void SetListenerGain(float gain) const;
    float ListenerGain() const;

private:
    using RenderFn = void(ALC_APIENTRY*)(ALCdevice*, ALCvoid*, ALCsizei);
    AlContext(ALCdevice* device, ALCcontext* context, RenderFn render, int sampleRate, RenderType type);

    ALCdevice* _device;
    ALCcontext* _context;
    RenderFn _render;
    int _sampleRate;
    RenderType _type;
};

}  // namespace engine::audio_detail
