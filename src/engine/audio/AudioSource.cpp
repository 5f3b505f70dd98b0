/*
 * Drives a voice with two channels, one for the clip and one for one-shots, from a component's
 * settings and frame events. A delayed start exists only as `_pending` and `_startAt` until
 * OnFrame sees its time come and starts the voice. Pausing freezes both the voice and that wait.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AlContext.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/Voice.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {
namespace {

constexpr float kMinPitch = 0.01f;  // AL stalls a source at pitch 0
constexpr float kMaxShotScale = 4.0f;

}  // namespace

AudioSource::AudioSource(AudioDevice& device) : _voice(std::make_unique<audio_detail::Voice>(device.Context())) {}

AudioSource::~AudioSource() = default;

double AudioSource::Now() const { return GetEngine().GetTime().GameTime(); }

// The one-shot's gain builds on the source's volume: volume 0.5 and scale 2 give 0.5 for the clip
// and 1.0 for the shot. Muting zeroes both.
void AudioSource::ApplyGains() {
    const float gain = _mute ? 0.0f : _volume;
    _voice->SetGains(gain, gain * _shotScale);
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    // A refused clip returns before anything changes, so the current one plays on. A null clip is
    // accepted and leaves the source empty.
    if (clip && !_voice->Accepts(clip->Context().get())) {
        LogWarning("[AudioSource] Clip '{}' belongs to another audio device; ignored", clip->Name());
        return;
    }
    _voice->StopMain();
    _pending = false;
    _clip = std::move(clip);
}

void AudioSource::Play() {
    _pending = false;
    _paused = false;
    if (!_clip) return;
    _voice->StartMain(_clip->BufferId(), _loop);
}

void AudioSource::PlayDelayed(float seconds) {
    // Written as a negation so that NaN, like zero and negative delays, starts at once.
    if (!(seconds > 0)) {
        Play();
        return;
    }
    _voice->StopMain();
    _paused = false;
    _pending = _clip != nullptr;
    _startAt = Now() + seconds;
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale) {
    if (!clip) return;
    if (!_voice->Accepts(clip->Context().get())) {
        LogWarning("[AudioSource] Clip '{}' belongs to another audio device; ignored", clip->Name());
        return;
    }
    _shotClip = clip;
    _shotScale = std::clamp(volumeScale, 0.0f, kMaxShotScale);
    ApplyGains();
    _voice->StartShot(clip->BufferId());
}

void AudioSource::Stop() {
    _pending = false;
    _paused = false;
    _voice->StopAll();
}

void AudioSource::Pause() {
    if (_paused) return;
    _paused = true;
    // Saves the remaining wait, since game time runs on: paused at 10 with a start at 12 leaves 2,
    // and resuming at 30 moves the start to 32.
    if (_pending) _pendingLeft = _startAt - Now();
    _voice->PauseAll();
}

void AudioSource::UnPause() {
    if (!_paused) return;
    _paused = false;
    if (_pending) _startAt = Now() + _pendingLeft;
    _voice->ResumeAll();
}

bool AudioSource::IsPlaying() const {
    if (_paused) return false;
    return _pending || _voice->MainPlaying() || _voice->ShotPlaying();
}

void AudioSource::SetLoop(bool loop) {
    _loop = loop;
    _voice->SetLoop(loop);
}

void AudioSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);  // NaN falls through the clamp: keep it out
    if (!(_volume == _volume)) _volume = 0;
    ApplyGains();
}

void AudioSource::SetPitch(float pitch) {
    // NaN fails the comparison and becomes the minimum as well.
    _pitch = pitch > kMinPitch ? pitch : kMinPitch;
    _voice->SetPitch(_pitch);
}

void AudioSource::SetMute(bool mute) {
    _mute = mute;
    ApplyGains();
}

float AudioSource::Time() const { return _pending ? 0.0f : _voice->MainOffset(); }

void AudioSource::SetTime(float seconds) {
    if (!_clip) return;
    _voice->SetMainOffset(std::clamp(seconds, 0.0f, _clip->Length()));
}

void AudioSource::OnEnable() {
    // Runs at each enable, not just the first, so a source that is disabled and enabled again
    // restarts its clip.
    if (_playOnAwake && _clip) Play();
}

void AudioSource::OnFrame() {
    // The start falls on the first frame at or after `_startAt`, so it can be late by part of a
    // frame.
    if (_pending && !_paused && Now() >= _startAt) {
        _pending = false;
        if (_clip) _voice->StartMain(_clip->BufferId(), _loop);
    }
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
