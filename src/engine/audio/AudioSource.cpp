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

std::shared_ptr<audio_detail::AlContext> ContextOf(AudioDevice* device) {
    return device ? device->Context() : nullptr;
}

}  // namespace

AudioSource::AudioSource() : voice_(std::make_unique<audio_detail::Voice>(ContextOf(AudioDevice::Current()))) {}

AudioSource::AudioSource(AudioDevice& device) : voice_(std::make_unique<audio_detail::Voice>(device.Context())) {}

AudioSource::~AudioSource() = default;

double AudioSource::Now() const { return GetEngine().GetTime().GameTime(); }

void AudioSource::ApplyGains() {
    const float gain = mute_ ? 0.0f : volume_;
    voice_->SetGains(gain, gain * shotScale_);
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    if (clip && !voice_->Accepts(clip->Context().get())) {
        LogWarning("[AudioSource] Clip '{}' belongs to another audio device; ignored", clip->Name());
        return;
    }
    voice_->StopMain();
    pending_ = false;
    clip_ = std::move(clip);
}

void AudioSource::Play() {
    pending_ = false;
    paused_ = false;
    if (!clip_) return;
    voice_->StartMain(clip_->BufferId(), loop_);
}

void AudioSource::PlayDelayed(float seconds) {
    if (!(seconds > 0)) {
        Play();
        return;
    }
    voice_->StopMain();
    paused_ = false;
    pending_ = clip_ != nullptr;
    startAt_ = Now() + seconds;
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale) {
    if (!clip) return;
    if (!voice_->Accepts(clip->Context().get())) {
        LogWarning("[AudioSource] Clip '{}' belongs to another audio device; ignored", clip->Name());
        return;
    }
    shotClip_ = clip;
    shotScale_ = std::clamp(volumeScale, 0.0f, kMaxShotScale);
    ApplyGains();
    voice_->StartShot(clip->BufferId());
}

void AudioSource::Stop() {
    pending_ = false;
    paused_ = false;
    voice_->StopAll();
}

void AudioSource::Pause() {
    if (paused_) return;
    paused_ = true;
    if (pending_) pendingLeft_ = startAt_ - Now();
    voice_->PauseAll();
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    if (pending_) startAt_ = Now() + pendingLeft_;
    voice_->ResumeAll();
}

bool AudioSource::IsPlaying() const {
    if (paused_) return false;
    return pending_ || voice_->MainPlaying() || voice_->ShotPlaying();
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    voice_->SetLoop(loop);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);  // NaN falls through the clamp: keep it out
    if (!(volume_ == volume_)) volume_ = 0;
    ApplyGains();
}

void AudioSource::SetPitch(float pitch) {
    pitch_ = pitch > kMinPitch ? pitch : kMinPitch;
    voice_->SetPitch(pitch_);
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    ApplyGains();
}

float AudioSource::Time() const { return pending_ ? 0.0f : voice_->MainOffset(); }

void AudioSource::SetTime(float seconds) {
    if (!clip_) return;
    voice_->SetMainOffset(std::clamp(seconds, 0.0f, clip_->Length()));
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnFrame() {
    if (pending_ && !paused_ && Now() >= startAt_) {
        pending_ = false;
        if (clip_) voice_->StartMain(clip_->BufferId(), loop_);
    }
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
