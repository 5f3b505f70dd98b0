/*
 * Synthesises the notes, drums and noises that the clips are mixed from. Each instrument fills a
 * buffer sample by sample, running oscillators or noise through an envelope and often a filter,
 * and scales the result to a peak of 1 so that callers can balance levels with a gain. Oscillator
 * and filter states are local to a call. The noise source is the caller's and moves on with each
 * draw, so the order of calls and draws decides the exact samples.
 */
#include "Instruments.h"

#include <array>
#include <vector>

namespace sfx {
namespace {

// A band-limited saw (polyBLEP), phase in cycles.
double Saw(double phase, double increment) {
    // The plain ramp from -1 to 1 jumps at each wrap, which would alias. The branches below bend
    // the one sample interval on each side of the jump; phase must lie in [0, 1).
    double value = 2.0 * phase - 1.0;
    if (phase < increment) {
        const double t = phase / increment;
        // Subtracts -(1 - t)^2: right at the wrap the ramp's -1 becomes 0, and one increment later
        // the correction has faded out. The other branch brings 1 down to 0 in the same way, so
        // both sides meet in the middle.
        value -= t + t - t * t - 1.0;
    } else if (phase > 1.0 - increment) {
        const double t = (phase - 1.0) / increment;
        value -= t * t + t + t + 1.0;
    }
    return value;
}

// Carries the phase between samples, so each sounding voice needs its own. The phase is wrapped by
// a single subtraction, which is enough while hz stays below the sample rate.
struct SawOsc {
    double phase = 0;
    double Next(double hz) {
        const double increment = hz / kRate;
        const double value = Saw(phase, increment);
        phase += increment;
        if (phase >= 1) phase -= 1;
        return value;
    }
};

}  // namespace

// Five sine partials, most of them off the harmonic series, with the higher ones dying sooner.
// Brightness scales the overtones only, so the fundamental stays the reference.
Buffer Bell(double hz, double seconds, double brightness) {
    constexpr std::array<double, 5> kRatio = {1.0, 2.0, 2.76, 5.40, 8.93};
    constexpr std::array<double, 5> kLevel = {1.0, 0.25, 0.35, 0.15, 0.07};
    constexpr std::array<double, 5> kDecay = {1.0, 0.6, 0.35, 0.18, 0.09};
    Buffer out(Samples(seconds));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = TimeOf(i);
        double v = 0;
        for (std::size_t p = 0; p < kRatio.size(); ++p) {
            const double level = p == 0 ? kLevel[p] : kLevel[p] * brightness;
            // Leaves out partials that would come close to half the sample rate and alias. At 3000
            // Hz the last would be 26790 Hz, above the limit of 19845, while the fourth at 16200
            // Hz still sounds.
            if (kRatio[p] * hz > 0.45 * kRate) continue;
            v += level * Perc(t, 0.002, kDecay[p] * seconds * 0.4) * SinCycles(kRatio[p] * hz * t);
        }
        out[i] = v;
    }
    // The fundamental is still at about 8% when the buffer ends, since exp(-1 / 0.4) is 0.08; the
    // fade prevents a click.
    FadeEdges(out, 0, 0.01);
    NormalizePeak(out, 1);
    return out;
}

Buffer Pluck(double hz, double seconds, double cutoffHz) {
    Buffer out(Samples(seconds));
    SawOsc a, b;
    Svf filter;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = TimeOf(i);
        const double env = Perc(t, 0.003, seconds * 0.35);
        // The cutoff leaps up with the attack and falls back to 300 Hz much faster than the volume
        // does, giving a bright pick and a duller tail.
        filter.Set(300 + cutoffHz * Perc(t, 0.001, 0.08), 1.1);
        // The second saw is 0.4% sharp: at 440 Hz the two beat about 1.8 times a second.
        const double x = 0.5 * (a.Next(hz) + b.Next(hz * 1.004));
        out[i] = env * filter.Process(x).low;
    }
    FadeEdges(out, 0, 0.01);
    NormalizePeak(out, 1);
    return out;
}

Buffer Brass(std::initializer_list<double> hz, double seconds) {
    Buffer out(Samples(seconds));
    // Three oscillators per note, matched to the notes by position through n in the loop below.
    // They live outside the sample loop because their phases must carry on.
    std::vector<std::array<SawOsc, 3>> oscillators(hz.size());
    Svf filter;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = TimeOf(i);
        // The pitch swings by 0.4% either way, growing from nothing over the first 0.15 s so the
        // attack is in tune.
        const double vibrato = 1.0 + 0.004 * Sin(kTwoPi * 5.5 * t) * (t > 0.15 ? 1 : t / 0.15);
        double x = 0;
        std::size_t n = 0;
        for (const double f : hz) {
            auto& o = oscillators[n++];
            x += o[0].Next(f * vibrato) + o[1].Next(f * vibrato * 1.003) + o[2].Next(f * vibrato * 0.997);
        }
        // Opens from 500 to 3300 Hz in 0.06 s and then sinks back. Both pieces give 1 at 0.06 s,
        // so the cutoff does not step.
        filter.Set(500 + 2800 * (t < 0.06 ? t / 0.06 : Exp(-(t - 0.06) / 0.5)), 0.9);
        out[i] = Gate(t, 0.02, 0.25, seconds) * filter.Process(x).low;
    }
    NormalizePeak(out, 1);
    return out;
}

Buffer Pad(std::initializer_list<double> hz, double seconds, double cutoffHz) {
    Buffer out(Samples(seconds));
    std::vector<std::array<SawOsc, 2>> oscillators(hz.size());
    Svf filter(cutoffHz, 0.7);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double x = 0;
        std::size_t n = 0;
        for (const double f : hz) {
            auto& o = oscillators[n++];
            x += o[0].Next(f * 1.0035) + o[1].Next(f * 0.9965);
        }
        // The fades take 0.25 and 0.35 s, so a pad needs at least 0.6 s for the envelope to stay
        // free of a step.
        out[i] = Gate(TimeOf(i), 0.25, 0.35, seconds) * filter.Process(x).low;
    }
    NormalizePeak(out, 1);
    return out;
}

Buffer Bass(double hz, double seconds) {
    Buffer out(Samples(seconds));
    SawOsc saw;
    Svf filter(520, 0.9);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = TimeOf(i);
        // The pure sine bypasses the filter and carries the weight; the filtered saw only adds
        // some edge.
        const double x = SinCycles(hz * t) + 0.35 * filter.Process(saw.Next(hz)).low;
        out[i] = Gate(t, 0.004, 0.03, seconds) * (0.75 + 0.25 * Exp(-t / 0.08)) * x;
    }
    NormalizePeak(out, 1);
    return out;
}

Buffer Kick(double seconds, double lowHz, double highHz) {
    Buffer out(Samples(seconds));
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = TimeOf(i);
        // Adds up the falling frequency step by step. Multiplying the current frequency by t would
        // bend the pitch, because the phase depends on all the earlier frequencies.
        phase += (lowHz + (highHz - lowHz) * Exp(-t / 0.03)) / kRate;
        out[i] = Perc(t, 0.001, seconds * 0.45) * SinCycles(phase);
    }
    FadeEdges(out, 0, 0.02);
    NormalizePeak(out, 1);
    return out;
}

Buffer Snare(Rng& rng) {
    Buffer out(Samples(0.25));
    Svf band(1900, 0.8);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = TimeOf(i);
        // Filtered noise over a 185 Hz tone that dies sooner, leaving a tail of noise.
        out[i] = Perc(t, 0.001, 0.07) * band.Process(rng.Noise()).band * 1.6 +
                 0.5 * Perc(t, 0.001, 0.04) * SinCycles(185 * t);
    }
    FadeEdges(out, 0, 0.02);
    NormalizePeak(out, 1);
    return out;
}

Buffer Hat(Rng& rng, double decay) {
    // After six time constants the level is down to exp(-6), about 0.25%, so little is cut off.
    Buffer out(Samples(decay * 6));
    Svf high(7500, 0.7);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = Perc(TimeOf(i), 0.0005, decay) * high.Process(rng.Noise()).high;
    FadeEdges(out, 0, 0.005);
    NormalizePeak(out, 1);
    return out;
}

// Glides by equal ratios in equal times: from 400 to 1600 Hz the halfway pitch is 800, not 1000.
// Both frequencies must be above zero, as Log2Ratio would not return for a ratio of 0.
Buffer Chirp(double fromHz, double toHz, double seconds, double decay) {
    Buffer out(Samples(seconds));
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = TimeOf(i);
        phase += fromHz * Pow2(Log2Ratio(fromHz, toHz) * t / seconds) / kRate;
        out[i] = Perc(t, 0.002, decay) * SinCycles(phase);
    }
    FadeEdges(out, 0, 0.01);
    NormalizePeak(out, 1);
    return out;
}

Buffer Whoosh(Rng& rng, double fromHz, double toHz, double seconds) {
    Buffer out(Samples(seconds));
    Svf filter;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double u = static_cast<double>(i) / static_cast<double>(out.size());
        filter.Set(fromHz * Pow2(Log2Ratio(fromHz, toHz) * u), 2.5);
        const double swell = Sin(kPi * u);
        // The squared sine starts at 0 and comes back almost to 0 at the end, so no edge fade is
        // needed.
        out[i] = swell * swell * filter.Process(rng.Noise()).band;
    }
    NormalizePeak(out, 1);
    return out;
}

Buffer Crackle(Rng& rng, double seconds, int grains, double lowHz, double highHz) {
    Buffer out(Samples(seconds));
    for (int g = 0; g < grains; ++g) {
        // Squaring the position crowds the grains towards the start.
        const double u = 0.5 + 0.5 * rng.Noise();
        // A draw of 0.5 lands at a quarter of the length, so about half of the grains fall in the
        // first quarter.
        const double at = u * u * seconds;
        const double hz = rng.Uniform(lowHz, highHz);
        const double level = (1.0 - at / seconds) * rng.Uniform(0.4, 1.0);
        Buffer grain(Samples(0.012));
        Svf band(hz, 4);
        for (std::size_t i = 0; i < grain.size(); ++i) grain[i] = Perc(TimeOf(i), 0.0003, 0.002) * band.Process(rng.Noise()).band;
        // A grain starting near the end is cut off by Mix, so the buffer keeps its length.
        Mix(out, grain, Samples(at), level * 6);
    }
    NormalizePeak(out, 1);
    return out;
}

Buffer Engine(const EngineVoice& voice, double seconds, Rng& rng) {
    Buffer out(Samples(seconds));
    std::vector<double> pattern(static_cast<std::size_t>(voice.cyclesPerPattern > 0 ? voice.cyclesPerPattern : 1));
    // Gives each firing in the pattern its own fixed strength. Repeating a few uneven strengths
    // sounds like cylinders, where a new draw per firing would be heard as noise.
    for (double& p : pattern) p = 1.0 + voice.roughness * rng.Noise();
    double phase = 0;  // in firings; its integer part counts them
    OnePole dcBlock(25);
    OnePole noiseTone(900);
    Svf body(voice.cutoffHz, 1.3);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double u = static_cast<double>(i) / static_cast<double>(out.size());
        const double hz = voice.fromHz + (voice.toHz - voice.fromHz) * u;
        phase += hz / kRate;
        const double whole = std::floor(phase);
        const double within = phase - whole;
        const double level = pattern[static_cast<std::size_t>(whole) % pattern.size()];
        // Each firing is a sharp rise and a decay to exp(-6), about 0.25%, by the time the next
        // one starts.
        const double pulse = level * Exp(-within * 6.0);
        // One cycle spans two firings, so a loop needs an even number of them. The idle's 28
        // firings in a second give 14 whole cycles here and 7 rounds of its pattern of 4.
        const double sub = 0.35 * SinCycles(phase * 0.5);  // uneven cylinders: a half-order rumble
        // The noise swells with each pulse but never drops out entirely, because of the 0.4.
        const double breath = voice.noise * noiseTone.Lowpass(rng.Noise()) * (0.4 + pulse);
        // The pulses lie on one side of zero; without the high-pass their offset would push the
        // Tanh below off centre.
        const double x = dcBlock.Highpass(pulse + sub + 4.0 * breath);
        // Bends loud peaks smoothly within -1 to 1; a higher drive means more distortion, not just
        // more level.
        out[i] = Tanh(voice.drive * body.Process(x).low);
    }
    NormalizePeak(out, 1);
    return out;
}

}  // namespace sfx
