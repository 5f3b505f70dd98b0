/*
 * Coroutines that change a voice's volume a little each frame. Both look the voice up again
 * through its handle after every wait, because it may have been destroyed in between, and end
 * quietly if it has. With fadeTime 2 and frames of 0.02 s, Step is 0.01: a fade-in gains 0.002 a
 * frame, a fade-out from 0.5 loses 0.005.
 */
#include "audio/service/AudioFades.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"

namespace Vantorel {
namespace {

// This frame's share of fadeTime; more than the whole fade when fadeTime is not positive
// (a negative or NaN fadeTime would otherwise never end).
float Step(const engine::AudioSource& voice, float fadeTime) {
    return fadeTime > 0 ? voice.GetEngine().GetTime().DeltaTime() / fadeTime : 1.0f / kFadeInRisePerFadeTime;
}

}  // namespace

engine::Routine FadeIn(engine::Handle<engine::AudioSource> voice, float fadeTime) {
    if (engine::AudioSource* v = voice.Get()) {
        v->SetVolume(0);
        v->Play();
    }
    for (;;) {
        engine::AudioSource* const v = voice.Get();
        if (!v) co_return;
        const float volume = v->Volume();
        // Written as a negation so that a NaN volume also ends the loop.
        if (!(volume < 1)) {
            v->SetVolume(1);
            co_return;
        }
        v->SetVolume(volume + kFadeInRisePerFadeTime * Step(*v, fadeTime));
        co_await engine::NextFrame{};
    }
}

engine::Routine FadeOut(engine::Handle<engine::AudioSource> voice, float fadeTime) {
    engine::AudioSource* const first = voice.Get();
    if (!first) co_return;
    const float startVolume = first->Volume();
    for (;;) {
        engine::AudioSource* const v = voice.Get();
        if (!v) co_return;
        const float volume = v->Volume();
        // A voice that starts at volume 0 is stopped on the first pass, before any wait.
        if (!(volume > 0)) {
            v->Stop();
            v->SetVolume(startVolume);
            co_return;
        }
        v->SetVolume(volume - startVolume * Step(*v, fadeTime));
        co_await engine::NextFrame{};
    }
}

}  // namespace Vantorel
