/*
 * Wraps two AL sources made together, a main one for the clip and one for one-shots, so that each
 * can start and stop without the other. Without a context the methods do nothing or return zero or
 * false, so callers need no check of their own. Otherwise they bind the context before touching a
 * source, and the helpers State and MakeFlat rely on that having been done.
 */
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

// The preset value means that a failed query reads as neither playing nor paused.
ALint State(ALuint source) {
    ALint state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

}  // namespace

Voice::Voice(std::shared_ptr<AlContext> context) : _context(std::move(context)) {
    if (!_context) return;
    _context->Bind();
    // Clears any older error, so the check below judges only the creation of the sources.
    alGetError();
    ALuint names[2] = {0, 0};
    alGenSources(2, names);
    if (alGetError() != AL_NO_ERROR) {
        // Dropping the context turns the later calls, the destructor included, into no-ops, so the
        // unset names are never used.
        _context.reset();  // out of AL sources: this voice stays silent
        return;
    }
    _main = names[0];
    _shot = names[1];
    MakeFlat(_main);
    MakeFlat(_shot);
    // AL caps a source's gain at 1 by default, which would flatten a one-shot scaled to 2. The
    // main source keeps that cap.
    alSourcef(_shot, AL_MAX_GAIN, kShotMaxGain);
}

Voice::~Voice() {
    if (!_context) return;
    _context->Bind();
    const ALuint names[2] = {_main, _shot};
    alSourceStopv(2, names);
    alDeleteSources(2, names);
}

void Voice::StartMain(unsigned buffer, bool loop) {
    if (!_context) return;
    _context->Bind();
    // This also makes a start on a playing source begin again from the top.
    alSourceStop(_main);  // a buffer can only be swapped on a stopped source
    alSourcei(_main, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(_main, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(_main);
}

void Voice::StartShot(unsigned buffer) {
    if (!_context) return;
    _context->Bind();
    // Cuts the previous one-shot, as there is a single source for them. Looping is never set on
    // it, so a shot plays once.
    alSourceStop(_shot);
    alSourcei(_shot, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcePlay(_shot);
}

void Voice::StopMain() {
    if (!_context) return;
    _context->Bind();
    alSourceStop(_main);
}

void Voice::StopAll() {
    if (!_context) return;
    _context->Bind();
    const ALuint names[2] = {_main, _shot};
    // Stops both sources in one call.
    alSourceStopv(2, names);
}

void Voice::PauseAll() {
    if (!_context) return;
    _context->Bind();
    for (const ALuint source : {_main, _shot})
        if (State(source) == AL_PLAYING) alSourcePause(source);
}

void Voice::ResumeAll() {
    if (!_context) return;
    _context->Bind();
    // Only paused sources are resumed. Playing a stopped one would start it from the beginning, so
    // a one-shot that had ended before the pause would be heard again.
    for (const ALuint source : {_main, _shot})
        if (State(source) == AL_PAUSED) alSourcePlay(source);
}

void Voice::SetGains(float mainGain, float shotGain) {
    if (!_context) return;
    _context->Bind();
    alSourcef(_main, AL_GAIN, mainGain);
    alSourcef(_shot, AL_GAIN, shotGain);
}

void Voice::SetPitch(float pitch) {
    if (!_context) return;
    _context->Bind();
    alSourcef(_main, AL_PITCH, pitch);
    alSourcef(_shot, AL_PITCH, pitch);
}

void Voice::SetLoop(bool loop) {
    if (!_context) return;
    _context->Bind();
    // Takes effect on a playing source too: turning looping off lets the current pass run to its
    // end.
    alSourcei(_main, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

bool Voice::MainPlaying() const {
    if (!_context) return false;
    _context->Bind();
    return State(_main) == AL_PLAYING;
}

bool Voice::ShotPlaying() const {
    if (!_context) return false;
    _context->Bind();
    return State(_shot) == AL_PLAYING;
}

float Voice::MainOffset() const {
    if (!_context) return 0;
    _context->Bind();
    // Preset to 0, so a failed query reports the start of the clip.
    ALfloat seconds = 0;
    alGetSourcef(_main, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void Voice::SetMainOffset(float seconds) {
    if (!_context) return;
    _context->Bind();
    alSourcef(_main, AL_SEC_OFFSET, seconds);
}

}  // namespace engine::audio_detail
