#include "engine/audio/Voice.h"

#include "engine/audio/AlContext.h"

namespace engine::audio_detail {
namespace {

constexpr float kShotMaxGain = 4.0f;  // one-shots may be scaled above full volume

void MakeFlat(ALuint source) {
    // Listener-relative at the listener: centred, whatever moves in the scene.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0);
}

ALint State(ALuint source) {
    ALint state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

}  // namespace

Voice::Voice(std::shared_ptr<AlContext> context) : context_(std::move(context)) {
    if (!context_) return;
    context_->Bind();
    alGetError();
    ALuint names[2] = {0, 0};
    alGenSources(2, names);
    if (alGetError() != AL_NO_ERROR) {
        context_.reset();  // out of AL sources: this voice stays silent
        return;
    }
    main_ = names[0];
    shot_ = names[1];
    MakeFlat(main_);
    MakeFlat(shot_);
    alSourcef(shot_, AL_MAX_GAIN, kShotMaxGain);
}

Voice::~Voice() {
    if (!context_) return;
    context_->Bind();
    const ALuint names[2] = {main_, shot_};
    alSourceStopv(2, names);
    alDeleteSources(2, names);
}

void Voice::StartMain(unsigned buffer, bool loop) {
    if (!context_) return;
    context_->Bind();
    alSourceStop(main_);  // a buffer can only be swapped on a stopped source
    alSourcei(main_, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(main_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(main_);
}

void Voice::StartShot(unsigned buffer) {
    if (!context_) return;
    context_->Bind();
    alSourceStop(shot_);
    alSourcei(shot_, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcePlay(shot_);
}

void Voice::StopMain() {
    if (!context_) return;
    context_->Bind();
    alSourceStop(main_);
}

void Voice::StopAll() {
    if (!context_) return;
    context_->Bind();
    const ALuint names[2] = {main_, shot_};
    alSourceStopv(2, names);
}

void Voice::PauseAll() {
    if (!context_) return;
    context_->Bind();
    for (const ALuint source : {main_, shot_})
        if (State(source) == AL_PLAYING) alSourcePause(source);
}

void Voice::ResumeAll() {
    if (!context_) return;
    context_->Bind();
    for (const ALuint source : {main_, shot_})
        if (State(source) == AL_PAUSED) alSourcePlay(source);
}

void Voice::SetGains(float mainGain, float shotGain) {
    if (!context_) return;
    context_->Bind();
    alSourcef(main_, AL_GAIN, mainGain);
    alSourcef(shot_, AL_GAIN, shotGain);
}

void Voice::SetPitch(float pitch) {
    if (!context_) return;
    context_->Bind();
    alSourcef(main_, AL_PITCH, pitch);
    alSourcef(shot_, AL_PITCH, pitch);
}

void Voice::SetLoop(bool loop) {
    if (!context_) return;
    context_->Bind();
    alSourcei(main_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

bool Voice::MainPlaying() const {
    if (!context_) return false;
    context_->Bind();
    return State(main_) == AL_PLAYING;
}

bool Voice::ShotPlaying() const {
    if (!context_) return false;
    context_->Bind();
    return State(shot_) == AL_PLAYING;
}

float Voice::MainOffset() const {
    if (!context_) return 0;
    context_->Bind();
    ALfloat seconds = 0;
    alGetSourcef(main_, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void Voice::SetMainOffset(float seconds) {
    if (!context_) return;
    context_->Bind();
    alSourcef(main_, AL_SEC_OFFSET, seconds);
}

}  // namespace engine::audio_detail
