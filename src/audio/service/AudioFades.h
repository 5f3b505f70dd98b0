#pragma once
// The service's fade routines, run once a frame (starting at once) on the audio object.
// Fade-in: volume from 0, up by 0.2 x frame time / fadeTime per frame, ends at exactly 1 --
// so a full fade-in takes about five times fadeTime. Fade-out: down by start volume x frame
// time / fadeTime, then the voice is stopped and given its start volume back.
// A fadeTime that is not positive finishes the fade in one frame.
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {
class AudioSource;
}

namespace Vantorel {

inline constexpr float kFadeInRisePerFadeTime = 0.2f;

engine::Routine FadeIn(engine::Handle<engine::AudioSource> voice, float fadeTime);
engine::Routine FadeOut(engine::Handle<engine::AudioSource> voice, float fadeTime);

}  // namespace Vantorel
