#pragma once
// Playable sounds the clips are assembled from. Each returns a fresh buffer peaking near 1.
#include "Dsp.h"

#include <initializer_list>

namespace sfx {

// Struck metal: inharmonic partials, the upper ones dying first.
Buffer Bell(double hz, double seconds, double brightness = 1);
// A plucked, filtered saw: chord stabs and arpeggios.
Buffer Pluck(double hz, double seconds, double cutoffHz = 2000);
// Detuned saws with an opening filter: fanfares.
Buffer Brass(std::initializer_list<double> hz, double seconds);
// Soft detuned chord with slow attack and release.
Buffer Pad(std::initializer_list<double> hz, double seconds, double cutoffHz = 1400);
Buffer Bass(double hz, double seconds);
Buffer Kick(double seconds = 0.35, double lowHz = 50, double highHz = 160);
Buffer Snare(Rng& rng);
Buffer Hat(Rng& rng, double decay);
// A sine gliding exponentially from one pitch to another, with a percussive envelope.
Buffer Chirp(double fromHz, double toHz, double seconds, double decay);
// Noise through a band-pass sweeping from one centre to another, swelling in and out.
Buffer Whoosh(Rng& rng, double fromHz, double toHz, double seconds);
// Tiny filtered grains scattered over `seconds`, thinning out: sparkle and crackle.
Buffer Crackle(Rng& rng, double seconds, int grains, double lowHz, double highHz);

// A combustion engine at a steady firing rate (or gliding between two), with a per-cycle
// roughness that repeats every `cyclesPerPattern` firings.
struct EngineVoice {
    double fromHz = 30;     // firing rate at the start
    double toHz = 30;       // and at the end (a glide in between)
    double cutoffHz = 600;  // brightness
    double roughness = 0.2;
    double noise = 0.1;
    double drive = 1.5;
    int cyclesPerPattern = 4;
};
Buffer Engine(const EngineVoice& voice, double seconds, Rng& rng);

}  // namespace sfx
