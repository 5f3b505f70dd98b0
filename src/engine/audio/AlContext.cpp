/*
 * Owns one OpenAL device with its context, opened either on the default output or as a loopback
 * device whose mix the caller pulls through Render. Both ways of opening return null on failure,
 * after closing whatever they had opened. OpenAL calls act on whichever context is current, so the
 * gain methods bind this one first.
 */
#include "engine/audio/AlContext.h"

#include "engine/audio/QuietDriverErrors.h"

#include <AL/alext.h>

namespace engine::audio_detail {
namespace {

// Enough names for every voice of the game (each voice takes two sources) with room to spare.
constexpr ALCint kMonoSources = 512;
constexpr ALCint kStereoSources = 32;

// The new context is made current because the distance model is set on the current one. On failure
// the device stays open, and closing it is up to the caller.
ALCcontext* MakeContext(ALCdevice* device, const ALCint* attributes) {
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) return nullptr;
    alcMakeContextCurrent(context);
    alDistanceModel(AL_NONE);  // the game's voices are 2D: no attenuation by distance
    return context;
}

}  // namespace

AlContext::AlContext(ALCdevice* device, ALCcontext* context, RenderFn render, int sampleRate, RenderType type)
    : _device(device), _context(context), _render(render), _sampleRate(sampleRate), _type(type) {}

// Order matters: a context must not be current when destroyed, and a device can be closed only
// once its contexts are gone. Another context that is current stays so.
AlContext::~AlContext() {
    if (alcGetCurrentContext() == _context) alcMakeContextCurrent(nullptr);
    alcDestroyContext(_context);
    alcCloseDevice(_device);
}

std::shared_ptr<AlContext> AlContext::OpenDefault() {
    QuietDriverErrors();
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return nullptr;
    // Key and value pairs, ended by 0.
    const ALCint attributes[] = {ALC_MONO_SOURCES, kMonoSources, ALC_STEREO_SOURCES, kStereoSources, 0};
    ALCcontext* context = MakeContext(device, attributes);
    if (!context) {
        alcCloseDevice(device);
        return nullptr;
    }
    // Asks the device for its actual rate, as none was requested.
    ALCint rate = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    return std::shared_ptr<AlContext>(new AlContext(device, context, nullptr, rate, RenderType::Float32));
}

std::shared_ptr<AlContext> AlContext::OpenLoopback(int sampleRate, RenderType type) {
    // The loopback functions belong to an extension, so they are looked up at run time and all
    // three must be found.
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported =
        reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto render = reinterpret_cast<RenderFn>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !supported || !render) return nullptr;

    ALCdevice* device = open(nullptr);
    if (!device) return nullptr;
    const ALCint alType = type == RenderType::Float32 ? ALC_FLOAT_SOFT : ALC_SHORT_SOFT;
    // Checked before a context is created, since the format is fixed by the context's attributes.
    if (!supported(device, sampleRate, ALC_STEREO_SOFT, alType)) {
        alcCloseDevice(device);
        return nullptr;
    }
    // No HRTF: the mix must be the same plain stereo pan on every machine.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,     alType,
                                 ALC_FREQUENCY,            sampleRate,
                                 ALC_HRTF_SOFT,            ALC_FALSE,
                                 ALC_MONO_SOURCES,         kMonoSources,
                                 ALC_STEREO_SOURCES,       kStereoSources,
                                 0};
    ALCcontext* context = MakeContext(device, attributes);
    if (!context) {
        alcCloseDevice(device);
        return nullptr;
    }
    return std::shared_ptr<AlContext>(new AlContext(device, context, render, sampleRate, type));
}

// Skips the switch when this context is already current.
void AlContext::Bind() const {
    if (alcGetCurrentContext() != _context) alcMakeContextCurrent(_context);
}

// Does nothing for a context from OpenDefault, which has no render function, and leaves the buffer
// untouched. A frame is one sample per channel: 480 stereo frames need room for 960 samples of the
// type given to OpenLoopback.
void AlContext::Render(void* buffer, int frames) const {
    if (!_render || frames <= 0) return;
    _render(_device, buffer, frames);
}

void AlContext::SetListenerGain(float gain) const {
    Bind();
    alListenerf(AL_GAIN, gain);
}

float AlContext::ListenerGain() const {
    Bind();
    // Stays at 1, full gain, if the query writes nothing.
    ALfloat gain = 1;
    alGetListenerf(AL_GAIN, &gain);
    return gain;
}

}  // namespace engine::audio_detail
